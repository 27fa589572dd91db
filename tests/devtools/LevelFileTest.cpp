#include "devtools/VoLevelFile.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "tests/devtools/EditorFixture.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Level files in a fresh folder of their own.
class LevelFiles : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        folder = MadeTemporaryFolder();
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        std::filesystem::remove_all(folder);
    }

    std::string PathOf(const char* name) const { return (folder / name).string(); }
    static Vo::VoLevelFile* OnlyFile()
    {
        const auto& files = Hx::LevelLayerManager::GetInstance()->GetLayerFiles();
        return files.size() == 1 ? dynamic_cast<Vo::VoLevelFile*>(files[0]) : nullptr;
    }

    std::filesystem::path folder;
};

// A new file gets layers named "New Layer", "New Layer 2"; an object spawned into the active
// layer is saved with it. A layer name typed with '<', '&' and '"' is written escaped and reads
// back as typed. Saving after renaming writes the new file and leaves the old one as it was; a
// save that cannot be written reports failure and keeps the file on disk.
TEST_F(LevelFiles, SavingWritesEscapedNamesUnderTheCurrentNameAndKeepsTheOldFile)
{
    ASSERT_TRUE(Vo::LevelEditor::CreateNewLevelFile(PathOf("dock.xml")));
    Vo::VoLevelFile* file = OnlyFile();
    ASSERT_NE(file, nullptr);
    Vo::levelFile_addLayer(file);
    Vo::levelFile_addLayer(file);
    ASSERT_EQ(file->GetLayers().size(), 2u);
    EXPECT_EQ(file->GetLayers()[1]->GetName(), "New Layer 2");
    Hx::LevelLayer* layer = file->GetLayers()[0];
    EXPECT_EQ(layer->GetName(), "New Layer");
    layer->SetName("Dock <&> \"east\"");
    Vo::layer_setAsActive(layer);
    logic->GetOwner()->GetTransform().SetPos(Hx::Vec3(4.0f, 5.0f, 6.0f));
    Hx::GameObject* spawned = Vo::LevelEditor::SpawnObjectAtCursor("PointLight");
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(logic->GetPrimary(), spawned->GetHandle());
    Vo::levelFile_save(file);
    const std::string saved = ReadAll(PathOf("dock.xml"));
    EXPECT_NE(saved.find("Dock &lt;&amp;&gt; &quot;east&quot;"), std::string::npos) << saved;

    file->SetFileName(PathOf("dock2.xml"));
    spawned->GetTransform().SetPos(Hx::Vec3(9.0f, 9.0f, 9.0f));
    Vo::levelFile_save(file);
    EXPECT_EQ(ReadAll(PathOf("dock.xml")), saved);

    file->SetFileName(PathOf("dock.xml/inside.xml"));
    EXPECT_FALSE(file->SaveToFile());
    EXPECT_EQ(ReadAll(PathOf("dock.xml")), saved);

    ASSERT_TRUE(Vo::LevelEditor::LoadLevelFile(PathOf("dock.xml")));
    file = OnlyFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetBar(), TwGetBarByName("Level File"));
    EXPECT_NE(TwGetBarByName("Level Editor"), nullptr);
    EXPECT_EQ(editor->GetLevelFileName(), Vo::LevelEditor::DefaultLevelFile);
    ASSERT_EQ(file->GetLayers().size(), 2u);
    EXPECT_EQ(file->GetLayers()[0]->GetName(), "Dock <&> \"east\"");
    ASSERT_EQ(file->GetLayers()[0]->GetObjects().size(), 1u);
    EXPECT_VEC3_NEAR(Hx::Vec3(4.0f, 5.0f, 6.0f), PositionOf(file->GetLayers()[0]->GetObjects()[0].get()),
                     1e-5f);
}

// A loaded layer starts frozen; unfreezing twice lists each object twice and one freeze takes one
// occurrence out, clearing the primary. Removing the active layer destroys its objects and
// leaves no active layer; unloading the file destroys the rest and the file.
TEST_F(LevelFiles, FreezeUnfreezeRemoveAndUnload)
{
    ASSERT_TRUE(Vo::LevelEditor::CreateNewLevelFile(PathOf("two.xml")));
    Vo::VoLevelFile* file = OnlyFile();
    Vo::levelFile_addLayer(file);
    Vo::levelFile_addLayer(file);
    for (Hx::LevelLayer* layer : file->GetLayers())
    {
        Vo::layer_setAsActive(layer);
        Vo::LevelEditor::SpawnObjectAtCursor("PointLight");
    }
    Vo::levelFile_save(file);
    ASSERT_TRUE(Vo::LevelEditor::LoadLevelFile(PathOf("two.xml")));
    file = OnlyFile();
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(logic->GetPickList().empty());
    EXPECT_EQ(Hx::NamedVariables::GetInstance()->Find("TestLevel_LastLevelLoaded")->GetText(),
              PathOf("two.xml"));

    Hx::LevelLayer* first = file->GetLayers()[0];
    Hx::LevelLayer* second = file->GetLayers()[1];
    const Hx::GameObjectHandle object = first->GetObjects()[0];
    Vo::layer_unfreeze(first);
    Vo::layer_unfreeze(first);
    EXPECT_EQ(logic->GetPickList().size(), 2u);
    logic->SelectObject(object);
    Vo::layer_freeze(first);
    EXPECT_EQ(logic->GetPickList().size(), 1u);
    EXPECT_EQ(logic->GetPrimary().getNonConst(), nullptr);

    const Hx::GameObjectHandle other = second->GetObjects()[0];
    Vo::layer_setAsActive(first);
    Vo::layer_remove(first);
    factory->VUpdate(0.0f);
    EXPECT_EQ(object.getNonConst(), nullptr);
    EXPECT_NE(other.getNonConst(), nullptr);
    EXPECT_EQ(file->GetLayers().size(), 1u);
    EXPECT_EQ(Vo::LevelEditor::GetActiveLayer(), nullptr);

    Vo::layer_setAsActive(second);
    Vo::levelFile_unload(file);
    factory->VUpdate(0.0f);
    EXPECT_EQ(other.getNonConst(), nullptr);
    EXPECT_TRUE(Hx::LevelLayerManager::GetInstance()->GetLayerFiles().empty());
    EXPECT_EQ(Vo::LevelEditor::GetActiveLayer(), nullptr);
    Hx::GameObject* loose = Vo::LevelEditor::SpawnObjectAtCursor("PointLight");
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(logic->GetPrimary(), loose->GetHandle());
}

// A file that does not load leaves nothing loaded and says which.
TEST_F(LevelFiles, AMissingFileLeavesTheEditorCleared)
{
    ASSERT_TRUE(Vo::LevelEditor::CreateNewLevelFile(PathOf("kept.xml")));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Vo::LevelEditor::LoadLevelFile(PathOf("absent.xml")));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Hx::LevelLayerManager::GetInstance()->GetLayerFiles().empty());
    EXPECT_NE(log.find("Failed to load level file [" + PathOf("absent.xml") + "].  Aborting."),
              std::string::npos);
}

} // namespace
