#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/objects/IUpdateComponent.h"

#include <string>
#include <vector>

class Camera;

namespace Hx
{
class GameObject;
}

// Moves its camera object along a list of straight pans, each from a start to an end point at
// its own speed with a fixed orientation; every change from one pan to the next is covered by
// a cross-fade from the frame captured as the old pan ended. Authors build the pans with the
// tweak-bar buttons from the editor's viewer camera and print the result as an XML block to
// paste into the level or blueprint.
class CameraPanLogic : public Hx::IUpdateComponent
{
public:
    static constexpr int ComponentId = Hx::CID_CameraPanLogic;
    // A pan's keys end in the character 'A' + its index: up to '~' they stay printable text
    // that needs no escaping in XML.
    static constexpr int MaxPans = '~' - 'A' + 1;

    struct Pan
    {
        Hx::Vec3 start;
        Hx::Vec3 end;
        // 1 / |end - start|; infinite for a pan whose ends coincide.
        float inverseLength = 0.0f;
        // World units per second.
        float speed = 0.0f;
        Hx::Mtx33 orientation;
    };

    enum PlayState : int
    {
        Stopped = 0,
        // Every pan in order, round and round.
        PlayAll = 1,
        // The active pan over and over.
        PlayActive = 2,
    };

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    // Pans are kept only in data maps: a text stream carries nothing of them.
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    void VUpdate(float dt) override;

    // Own camera current, from the start of the active pan, every pan in turn. The main menu
    // starts its pans with it.
    void StartPan();
    void PlayActivePan();
    // The editor's viewer camera current again; the pans stop.
    void Stop();
    void GoToThisCamera();
    void GoToEditorCamera();
    void CameraToStartPoint();
    void CameraToEndPoint();
    void SetStartPoint();
    void SetEndPoint();
    void AddPan();
    void RemovePan();
    // The component as the XML a level or blueprint file holds.
    std::string XmlBlock() const;
    void WriteXmlBlock() const;

    // The active pan, its index first brought back to the last pan; null without pans.
    Pan* ActivePan();
    static void ComputeInverseLength(Pan& pan);

    std::vector<Pan> pans;
    float fadeSpeed = 0.0f;
    unsigned activePanIndex = 0;
    int playState = Stopped;
    // Progress along the active pan, 0..1.
    float t = 0.0f;
    // Weight of the captured frame over the live one, 0..1.
    float w = 0.0f;

private:
    Camera* OwnCamera() const;
    static Hx::GameObject* ViewerCamera();
    void DrawActivePan();

    bool countReported = false;
};
