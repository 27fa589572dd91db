#pragma once
#include "gamecore/IAchievementBanner.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class Text;

namespace Hx
{
class IMessage;
}

namespace Vo
{

// The banner near the top of the screen that announces an achievement, an unlocked level or
// an unlocked vehicle for a few seconds, one at a time from its queue. Open pages move it out
// of their way with a stack of screen offsets (pixels); the last one applies.
class AchievementDisplayComponent : public Hx::IUpdateComponent, public IAchievementBanner
{
public:
    static constexpr int ComponentId = Hx::CID_AchievementDisplayComponent;
    static constexpr const char* ObjectName = "achievement_display";
    static constexpr const char* Blueprint = "AchievementDisplay";
    static constexpr uint32_t PopupSound = 0xE0631744;

    enum Kind
    {
        AchievementKind = 0,
        LevelKind = 1,
        VehicleKind = 2,
    };

    struct Entry
    {
        int kind = AchievementKind;
        std::string text;
    };

    // The banner of the object "achievement_display", made from its blueprint when missing;
    // null without a factory or the blueprint.
    static AchievementDisplayComponent* Get();

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VInitialize(int arg) override;
    void VUpdate(float dt) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    // The banner is made by code, never kept in a level.
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VOnActivate() override;
    void VOnDeactivate() override;

    void Enqueue(const Entry& entry) { queue.push_back(entry); }
    void Show() override;
    void Hide() override;
    void SetText(const std::string& text) override;
    // The picture of the kind; other kinds, or a banner without a material, keep the picture.
    void SetPicture(int kind);
    void PushOffset(const Hx::Vec3& offset) override;
    // The offset that brings the banner's middle to (x, y), in pixels of the back buffer.
    static Hx::Vec3 OffsetTo(float x, float y);
    void PopOffset() override;
    void OnAchievementMessage(Hx::IMessage* message);

    size_t CountQueued() const { return queue.size(); }
    const std::vector<Hx::Vec3>& GetOffsets() const { return offsets; }

    bool showing = false;
    float displayTimer = 0.0f;
    // A negative duration keeps a banner up until it is hidden.
    float displayDuration = 3.3f;

private:
    // Where the banner's middle stands without an offset, in fractions of the width and height.
    static constexpr float BaseX = 0.5f;
    static constexpr float BaseY = 0.89f;

    static void PlaceTitle(Text& text, float bannerWidth);

    std::deque<Entry> queue;
    std::vector<Hx::Vec3> offsets;
};

} // namespace Vo
