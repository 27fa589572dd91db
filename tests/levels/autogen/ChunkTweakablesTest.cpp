/*
 * Checks the labels, options and callbacks that a generator and a chunk component hand to a
 * visitor when they reflect themselves. The visitor keeps each callback with its data pointer
 * under the label, so a test can work the real object through Press, Get and Set and then look at
 * the object, or at the file it saved, for the effect. VReflect has to run before any of these,
 * and the reflected object has to outlive their use, since the visitor holds only raw pointers to
 * it.
 */
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/autogen/LevelAutogen.h"
#include "levels/autogen/LevelChunk.h"
#include "levels/autogen/LevelChunkComponent.h"
#include "tests/levels/autogen/ChunkFolder.h"
#include "tests/physics/LabelVisitor.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{

// Records the buttons and the property getters too, so that a test can press and read them.
class PressingVisitor : public LabelVisitor
{
public:
    // Keyed by label alone: a second button with the same label would replace the first.
    std::map<std::string, std::pair<ButtonCallback, void*>> buttons;
    std::map<std::string, std::pair<GetCallback, void*>> getters;

    void VVisitButton(ButtonCallback callback, const Hx::String& label, void* data, const char* text) override
    {
        // The base class still has to see the call, because the tests compare its labels and
        // options, and Set uses its setters.
        LabelVisitor::VVisitButton(callback, label, data, text);
        buttons[label.CStr()] = {callback, data};
    }
    void VVisitMathProperty(SetCallback setter, GetCallback getter, int kind, const Hx::String& label,
                            void* data, const char* text) override
    {
        LabelVisitor::VVisitMathProperty(setter, getter, kind, label, data, text);
        getters[label.CStr()] = {getter, data};
    }
    // The lookup uses at(), so a label that was never reflected throws and fails the test instead
    // of calling an empty callback.
    void Press(const std::string& label) { buttons.at(label).first(buttons.at(label).second); }
    template <typename T> T Get(const std::string& label)
    {
        // Starts from zero, so a getter that writes nothing reads as 0 or false. T has to be the
        // property's own type, as nothing here checks it against the kind.
        T value{};
        getters.at(label).first(&value, getters.at(label).second);
        return value;
    }
    template <typename T> void Set(const std::string& label, T value)
    {
        setters.at(label).first(&value, setters.at(label).second);
    }
};

TEST(LevelAutogenTweakables, TheGeneratorsBarInOrder)
{
    Vo::LevelAutogen generator;
    PressingVisitor bar;
    generator.VReflect(&bar);
    EXPECT_EQ(bar.labels, (std::vector<std::string>{"Debug Drawing", "Step Generation", "Step Delay", "Seed",
                                                    "Randomize Seed", "Length to Generate", "Generate Level",
                                                    "Remove Generated Objects", "Min Difficulty",
                                                    "Max Difficulty", "Difficulty Increment"}));
    // The option text is compared whole, so the leading and trailing spaces count too.
    EXPECT_EQ(bar.options["Step Delay"], " group='Level Autogen' min=0.1 max=5.0 step=0.05 ");
    EXPECT_EQ(bar.options["Length to Generate"], " group='Level Autogen' min=3 max=100 ");
    EXPECT_EQ(bar.options["Generate Level"], " group='Level Autogen' ");
    bar.Set<uint32_t>("Seed", 1234u);
    EXPECT_EQ(generator.GetSeed(), 1234u);
    EXPECT_EQ(bar.Get<uint32_t>("Seed"), 1234u);
    // Seed is known to be 1234 here, so any other value afterwards comes from the button.
    bar.Press("Randomize Seed");
    EXPECT_NE(generator.GetSeed(), 1234u);
}

TEST(LevelChunkTweakables, FlagsShowTheChunkAndDifficultyIsSaved)
{
    ChunkFolder folder("chunk-tweaks");
    Hx::Factory_ factory;
    factory.VInitialize();
    Hx::GameObject* owner = factory.CreateGameObject();
    Vo::LevelChunkComponent component;
    component.SetOwner(owner);
    PressingVisitor bar;
    component.VReflect(&bar);
    EXPECT_EQ(bar.labels,
              (std::vector<std::string>{"Add Selection", "Remove Selection", "Delete All Objects",
                                        "Set End Snap", "Chunk Name", "Save Chunk", "Load Chunk",
                                        "Store Edited", "Difficulty", "Limit Orientation", "Add Orientation",
                                        "Snap OK? test", "Checkpoint?", "Start?", "Finish?"}));

    // Without a chunk the flags read false, the difficulty 0, and edits go nowhere.
    EXPECT_FALSE(bar.Get<bool>("Checkpoint?"));
    EXPECT_FALSE(bar.Get<bool>("Limit Orientation"));
    EXPECT_FLOAT_EQ(bar.Get<float>("Difficulty"), 0.0f);
    // These calls must neither crash nor create a chunk, which the null check after them confirms.
    bar.Set<float>("Difficulty", 0.9f);
    bar.Press("Save Chunk");
    EXPECT_EQ(component.GetChunk(), nullptr);

    component.EnsureChunk();
    // The name has to be set before the press, as the file is loaded back under it.
    component.chunkName = "tweaked";
    bar.Set<float>("Difficulty", 0.35f);
    // Setting this flag has no effect: it still reads false and is saved as false, while the
    // difficulty set just before it does reach the file.
    bar.Set<bool>("Checkpoint?", true);
    EXPECT_FALSE(bar.Get<bool>("Checkpoint?"));
    bar.Press("Save Chunk");
    // A fresh chunk is loaded, so the values checked come from the file and not from the
    // component's memory.
    Vo::LevelChunk saved;
    saved.name = "tweaked";
    ASSERT_TRUE(saved.Load());
    EXPECT_FLOAT_EQ(saved.difficulty, 0.35f);
    EXPECT_FALSE(saved.checkpoint);

    // Adding an orientation switches the limit on by itself, and clearing the flag empties the
    // list.
    component.GetChunk()->AddAllowedOrientation(Hx::Mtx33::Identity());
    EXPECT_TRUE(bar.Get<bool>("Limit Orientation"));
    bar.Set<bool>("Limit Orientation", false);
    EXPECT_TRUE(component.GetChunk()->allowedOrientations.empty());
    factory.DestroyAllGameObjects();
}

} // namespace
