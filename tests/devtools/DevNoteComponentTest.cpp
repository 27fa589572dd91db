/*
 * Checks how a developer note is written into a level layer and read back. The first test calls
 * the save on a hand-made node and compares the whole node as text through Written. The second
 * takes a note on a real object through a layer file on disk and back, which needs the BarWorld
 * factory and a blueprint that holds the component.
 */
#include "devtools/DevNoteComponent.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "tests/devtools/BarWorld.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace
{

// Play and Pause are 1 here, while a note loaded from a level is expected to have both off, so the
// two states can be told apart.
const char* const NoteBlueprint = "<GameObjectBlueprints><GameObjectBlueprint name=\"Note\"><Components>"
                                  "<DevNoteComponent version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\">"
                                  "<String name=\"author\" value=\"\" /><String name=\"note\" value=\"\" />"
                                  "</DevNoteComponent></Components></GameObjectBlueprint>"
                                  "</GameObjectBlueprints>";

// The node's attributes and children as "kind name value" lines.
std::string Written(const Hx::HexialValue* node)
{
    // Attributes come first, marked with "@", then the children, both in node order, so a
    // comparison also catches a changed order or a repeated key. Attributes are read as integers,
    // and a child that is not a string is too. An empty text leaves the space after the name at
    // the end of its line.
    std::string text;
    for (const Hx::HexialValue* attribute = node->getFirstAttribute(); attribute;
         attribute = attribute->getNext())
        text += "@" + attribute->getName() + " " + std::to_string(attribute->getInteger()) + "\n";
    for (const Hx::HexialValue* child = node->getFirstChild(); child; child = child->getNext())
        text +=
            child->getTypeName() + " " + child->getName() + " " +
            (child->getKind() == Hx::HexialString ? child->getText() : std::to_string(child->getInteger())) +
            "\n";
    return text;
}

TEST(DevNoteComponent, WritesItsWholeNodeWithFixedFlagsHoweverOftenItIsSaved)
{
    Vo::DevNoteComponent note;
    // Play is switched on here, yet "@Play 0" is expected below: the saved flags do not follow the
    // component's current state.
    note.SetEnabledFor(Hx::ActivationPlay, true);
    Hx::HexialDataMap map;
    Hx::HexialValue* node = map.getRoot();
    node->setKind(Hx::HexialObject);
    // The node starts with an old author and version 7. A save that only appended would leave
    // "stale" or a second version in the text.
    node->appendChild(Hx::HexialString)->assignString(std::string("stale"), "author", "String");
    node->appendAttribute(Hx::HexialInteger)->assignInteger(7, "version", "Integer");

    // Empty texts are written all the same; saving twice gives each key once.
    note.VSaveToLevelLayer(node, nullptr);
    note.VSaveToLevelLayer(node, nullptr);
    EXPECT_EQ(Written(node), "@version 0\n"
                             "@Play 0\n"
                             "@Pause 0\n"
                             "@DevPause 1\n"
                             "String author \n"
                             "String note \n");

    note.SetAuthor("Ann");
    note.SetNote("look here");
    note.VSaveToLevelLayer(node, nullptr);
    // Only the two adjacent text lines are searched for, as the flags were compared in full above.
    EXPECT_NE(Written(node).find("String author Ann\nString note look here\n"), std::string::npos);
}

TEST(DevNoteComponent, ANoteWithMarkupCharactersSavesAndLoadsBackThroughTheLevelFile)
{
    BarWorld world;
    world.AddBlueprints(NoteBlueprint);
    Hx::GameObject* object = world.factory.CreateObject("Note");
    ASSERT_NE(object, nullptr);
    object->Initialize(0);
    auto* note = static_cast<Vo::DevNoteComponent*>(object->GetComponent(Vo::DevNoteComponent::ComponentId));
    ASSERT_NE(note, nullptr);
    note->SetAuthor("A & B");
    // Holds the five characters that XML reserves and a closing tag. Written unescaped, they would
    // break the file or cut the note short.
    note->SetNote("<&> \"quoted\" 'single' </String>");

    // Declared after the world, so it is destroyed first, while the factory still exists. The same
    // holds for the second file below.
    Hx::LevelLayerFile file;
    file.CreateLayer("Notes")->AddGameObject(object);
    file.SetFileName(world.folder.path + "/notes.xml");
    ASSERT_TRUE(file.SaveToFile());
    file.Clear();
    world.factory.VUpdate(0);

    // A separate, empty file object, so the layer found in it can only come from what was read
    // from disk.
    Hx::LevelLayerFile loaded;
    ASSERT_TRUE(loaded.LoadFromFile((world.folder.path + "/notes.xml").c_str()));
    const Hx::LevelLayer* layer = loaded.GetLayer("Notes");
    ASSERT_NE(layer, nullptr);
    // Fatal, since the first handle is read next. The handle may itself yield null, hence the
    // second check.
    ASSERT_EQ(layer->GetObjects().size(), 1u);
    Hx::GameObject* back = layer->GetObjects()[0].getNonConst();
    ASSERT_NE(back, nullptr);
    auto* backNote =
        static_cast<Vo::DevNoteComponent*>(back->GetComponent(Vo::DevNoteComponent::ComponentId));
    ASSERT_NE(backNote, nullptr);
    EXPECT_EQ(backNote->GetAuthor(), "A & B");
    EXPECT_EQ(backNote->GetNote(), "<&> \"quoted\" 'single' </String>");
    // A loaded note lives only in developer pause.
    EXPECT_FALSE(backNote->IsEnabledFor(Hx::ActivationPlay));
    EXPECT_FALSE(backNote->IsEnabledFor(Hx::ActivationPause));
    EXPECT_TRUE(backNote->IsEnabledFor(Hx::ActivationDevPause));
    // Empties the layers while the world and its factory are still there.
    loaded.Clear();
}

} // namespace
