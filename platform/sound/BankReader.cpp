/*
 * Turns the XML text of a sound bank into a Bank, or rejects it with the place and reason of the
 * first fault met. Read bounds the raw text, lets TinyXML build a tree and hands the root to a
 * short-lived reader, which walks the children in file order. An object is built in a local
 * variable and moved into the bank once its attributes and children have passed. Helpers write the
 * shared error text and return false, which callers pass straight up. Sets of ids in the reader
 * catch duplicates, while references are stored as name hashes.
 */
#include "platform/sound/BankReader.h"

#include "platform/sound/NameHash.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <tinyxml.h>

namespace Snd
{

namespace
{

// A bank names each attribute it may carry; anything else is a mistake worth hearing about.
// The first attribute not in `allowed`, or null when there is none.
const char* UnknownAttribute(const TiXmlElement& element, std::initializer_list<const char*> allowed)
{
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next())
    {
        // Names compare by content and case, so "Volume" counts as unknown where "volume" is
        // allowed.
        const bool known = std::any_of(allowed.begin(), allowed.end(),
                                       [&](const char* name) { return attribute->NameTStr() == name; });
        // The name belongs to the attribute, so the pointer is good only while the document lives.
        if (!known)
            return attribute->Name();
    }
    return nullptr;
}

// The match is exact, case included: a "bus" element is not a "Bus".
bool Is(const TiXmlElement& element, const char* name)
{
    return element.ValueStr() == name;
}

// A bank names files in its own folder and below: no absolute path, no step up with "..".
bool InsideFolder(const std::string& file)
{
    // A colon is refused anywhere in the name, which covers drive prefixes such as "C:". An empty
    // name fails too, though callers test for that first to give a clearer message.
    if (file.empty() || file[0] == '/' || file[0] == '\\' || file.find(':') != std::string::npos)
        return false;
    // Splits the name at either kind of slash and compares whole parts, so "a/../b.ogg" fails at
    // its second part while "a..b.ogg" passes.
    size_t start = 0;
    while (start <= file.size())
    {
        const size_t end = file.find_first_of("/\\", start);
        const std::string part =
            file.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        // After a trailing slash, start equals the size; the next round then sees one empty part
        // and leaves the loop.
        start = end + 1;
    }
    return true;
}

// TinyXML parses and frees nested elements recursively, and looks each new attribute up
// among the element's earlier ones. Every element it makes starts where '<' meets a letter,
// '_' or a byte of a longer UTF-8 sequence, and every attribute needs an '='; bounding both
// counts bounds its stack and its time, whatever the text hides in quotes or comments.
constexpr int MostElements = 4096;
// Three times the element limit: 4096 x 3 = 12288.
constexpr int MostAttributes = 12288;

// Where in the text a limit is passed, as "(row,column)".
std::string Place(const std::string& text, size_t offset)
{
    // Rows and columns count from 1, and a column is one byte. In "ab\n<c" the '<' at offset 3 is
    // reported as (2,1).
    int row = 1;
    int column = 1;
    for (size_t i = 0; i < offset; ++i)
    {
        if (text[i] == '\n')
        {
            ++row;
            column = 1;
        }
        else
            ++column;
    }
    return "(" + std::to_string(row) + "," + std::to_string(column) + ")";
}

// Scans the raw text before TinyXML sees it, since the limits would protect nothing once the parse
// has begun. The counts may run higher than the real number of elements and attributes, because
// text inside comments and values is counted as well.
bool WithinLimits(const std::string& text, const std::string& fileName, std::string& error)
{
    int elements = 0;
    int attributes = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        // The cast to unsigned matters twice: isalpha is undefined for negative values, and bytes
        // of UTF-8 sequences must compare as 127 or more. The last character is given 0 as its
        // neighbour, so nothing is read past the end.
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // The increment stands last in the chain, so it runs only for a '<' that can start an
        // element; "</", "<!" and "<?" are not counted. Element 4096 still passes and the next one
        // fails.
        if (text[i] == '<' && (std::isalpha(next) || next == '_' || next >= 127) && ++elements > MostElements)
        {
            error = fileName + Place(text, i) + ": a bank holds at most " + std::to_string(MostElements) +
                    " elements";
            return false;
        }
        // An '=' counts wherever it stands, so those of an XML declaration use up part of the
        // limit too.
        if (text[i] == '=' && ++attributes > MostAttributes)
        {
            error = fileName + Place(text, i) + ": a bank holds at most " + std::to_string(MostAttributes) +
                    " attributes";
            return false;
        }
    }
    return true;
}

} // namespace

// The text needs no terminator of its own; size says where it ends. A false return leaves the bank
// empty with the reason in error, and a true return leaves error as it was.
bool BankReader::Read(const char* text, size_t size, const std::string& fileName, Bank& bank,
                      std::string& error)
{
    // Clears whatever the caller's bank held, so the early returns below leave it empty as well.
    bank = Bank();
    // TinyXML reads up to a terminating zero; a zero inside the file ends the text early,
    // which the root check below then reports. Inside a broken UTF-8 sequence it may step up to
    // three bytes past the terminator, so three more zero bytes follow it.
    std::string terminated(text, size);
    terminated.append(3, '\0');
    if (!WithinLimits(terminated, fileName, error))
        return false;
    TiXmlDocument document;
    // Must come before Parse, which does the counting. A tab then takes one column, as it does in
    // Place.
    document.SetTabSize(1);
    // Naming the encoding makes TinyXML read UTF-8 whatever the XML declaration says. The result
    // is judged by Error() below, not by the returned pointer.
    document.Parse(terminated.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error())
    {
        error = fileName + "(" + std::to_string(document.ErrorRow()) + "," +
                std::to_string(document.ErrorCol()) + "): " + document.ErrorDesc();
        return false;
    }
    const TiXmlElement* root = document.RootElement();
    // Text that holds just a declaration or comments parses without an error but has no root
    // element.
    if (!root)
    {
        error = fileName + "(1,1): no SoundBank element";
        return false;
    }
    // The reader keeps references to fileName and error, so it must not outlive this call. Its id
    // sets start empty, which means duplicates are looked for within this bank alone.
    BankReader reader(fileName, error);
    if (!reader.ReadBank(*root, bank))
    {
        // Objects read before the fault are already in the bank; they are dropped so that the
        // caller never gets half a bank.
        bank = Bank();
        return false;
    }
    return true;
}

// Fills the bank in file order and stops at the first fault. Because references are hashes, a
// sound may stand before the bus it names. A SoundBank without children is accepted as an empty
// bank.
bool BankReader::ReadBank(const TiXmlElement& root, Bank& bank)
{
    if (!Is(root, "SoundBank"))
        return Fail(root, "the root element must be SoundBank, not " + root.ValueStr());
    if (!KnownAttributes(root, {"onDemand"}) || !Flag(root, "onDemand", bank.onDemand))
        return false;
    // FirstChildElement and NextSiblingElement step over comments and loose text, so neither is
    // reported.
    for (const TiXmlElement* element = root.FirstChildElement(); element;
         element = element->NextSiblingElement())
    {
        bool good = false;
        if (Is(*element, "Bus"))
            good = ReadBus(*element, bank);
        else if (Is(*element, "GameParameter"))
            good = ReadParameter(*element, bank);
        else if (Is(*element, "StateGroup"))
            good = ReadStateGroup(*element, bank);
        else if (Is(*element, "Reverb"))
            good = ReadReverb(*element, bank);
        else if (Is(*element, "Sound"))
            good = ReadSound(*element, bank);
        else if (Is(*element, "RandomContainer") || Is(*element, "SequenceContainer"))
            good = ReadContainer(*element, Is(*element, "RandomContainer"), bank);
        else if (Is(*element, "Event"))
            good = ReadEvent(*element, bank);
        else if (Is(*element, "MusicTrack"))
            good = ReadTrack(*element, bank);
        else
            return Fail(*element, "unknown element " + element->ValueStr());
        // The reader that failed has already written the error, so nothing is added here.
        if (!good)
            return false;
    }
    return true;
}

// Sets the name, its hash and the id, which Unique needs afterwards. explicitId says whether this
// kind of object may carry an id of its own; for the other kinds an id attribute is a fault, and
// id always equals nameId.
bool BankReader::ReadNamed(const TiXmlElement& element, Bank::Named& named, bool explicitId)
{
    // Text never fails, so it is the empty name that catches both a missing and an empty
    // attribute.
    if (!Text(element, "name", named.name) || named.name.empty())
        return Fail(element, element.ValueStr() + " needs a name");
    named.nameId = HashName(named.name);
    named.id = named.nameId;
    const char* id = element.Attribute("id");
    if (!id)
        return true;
    if (!explicitId)
        return Fail(element, element.ValueStr() + " takes no id");
    // Ids are written in hexadecimal ("0x4527C498") or decimal, as the game's code has them.
    const char* begin = id;
    // from_chars does not take a "0x" prefix itself, so the prefix is skipped by hand and turned
    // into the base: "0x10" gives 16, "10" gives 10.
    int base = 10;
    if (std::strncmp(id, "0x", 2) == 0 || std::strncmp(id, "0X", 2) == 0)
    {
        begin += 2;
        base = 16;
    }
    const char* end = id + std::strlen(id);
    uint32_t value = 0;
    const auto [last, fault] = std::from_chars(begin, end, value, base);
    // The whole text must be used up, so "12a" fails, as do a bare "0x", a minus sign and
    // 4294967296, which is one too large. 0 is refused because it stands for "none" where an id is
    // stored.
    if (fault != std::errc() || last != end || begin == end || value == 0)
        return Fail(element, std::string("id \"") + id + "\" is not a 32-bit number other than 0");
    named.id = value;
    return true;
}

bool BankReader::ReadBus(const TiXmlElement& element, Bank& bank)
{
    if (!KnownAttributes(element, {"name", "parent", "volume"}))
        return false;
    Bank::Bus bus;
    // The chain runs left to right and ends at the first fault. ReadNamed has to come before
    // Unique, which checks the ids it sets; the other readers keep the same order.
    if (!ReadNamed(element, bus, false) || !Reference(element, "parent", false, bus.parent) ||
        !Number(element, "volume", 0.0f, 16.0f, bus.volume) || !Unique(element, busIds, bus))
        return false;
    // A bus takes no explicit id, so its id is its name's hash and can be compared with the hashed
    // parent. A top bus has parent 0.
    if (bus.parent == bus.id)
        return Fail(element, "bus " + bus.name + " cannot be its own parent");
    // Children are refused rather than skipped, so a misplaced element is reported at its own
    // position.
    if (element.FirstChildElement())
        return Fail(*element.FirstChildElement(), "Bus holds no elements");
    bank.buses.push_back(std::move(bus));
    return true;
}

bool BankReader::ReadParameter(const TiXmlElement& element, Bank& bank)
{
    if (!KnownAttributes(element, {"name", "id", "default"}))
        return false;
    Bank::GameParameter parameter;
    if (!ReadNamed(element, parameter, true) ||
        !Number(element, "default", -1e6f, 1e6f, parameter.defaultValue) ||
        !Unique(element, parameterIds, parameter))
        return false;
    // A parameter without curves is accepted; a curve with a fault rejects the bank.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (!Is(*child, "Curve"))
            return Fail(*child, "GameParameter holds only Curve elements, not " + child->ValueStr());
        Bank::Curve curve;
        if (!ReadCurve(*child, curve))
            return false;
        parameter.curves.push_back(std::move(curve));
    }
    bank.parameters.push_back(std::move(parameter));
    return true;
}

// The target is settled first, because it decides the range of y and whether a reverb must be
// named.
bool BankReader::ReadCurve(const TiXmlElement& element, Bank::Curve& curve)
{
    if (!KnownAttributes(element, {"target", "bus", "sound", "reverb"}))
        return false;
    // A missing target leaves the string empty, which matches no case below and ends in the same
    // fault as a wrong one.
    std::string target;
    Text(element, "target", target);
    // The range for y, as volume uses it; the other targets narrow it at one end.
    float low = 0.0f;
    float high = 16.0f;
    if (target == "volume")
        curve.target = CurveTarget::Volume;
    else if (target == "pitch")
    {
        curve.target = CurveTarget::Pitch;
        // Keeps a pitch factor above zero.
        low = 0.01f;
    }
    else if (target == "lowpass")
    {
        curve.target = CurveTarget::LowPass;
        high = 1.0f;
    }
    else if (target == "reverb")
    {
        curve.target = CurveTarget::ReverbSend;
        high = 1.0f;
    }
    else
        return Fail(element, "Curve target must be volume, pitch, lowpass or reverb");
    // The reverb is required just for a reverb target; for the others it may be left out, and is
    // refused below if given.
    if (!Reference(element, "bus", false, curve.bus) || !Reference(element, "sound", false, curve.sound) ||
        !Reference(element, "reverb", curve.target == CurveTarget::ReverbSend, curve.reverb))
        return false;
    // The two tests are equal when both ids are set or both are 0, and either case is a fault.
    if ((curve.bus != 0) == (curve.sound != 0))
        return Fail(element, "a Curve acts on either a bus or a sound");
    if (curve.target != CurveTarget::ReverbSend && curve.reverb != 0)
        return Fail(element, "only a reverb Curve names a reverb");
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (!Is(*child, "Point") || UnknownAttribute(*child, {"x", "y"}))
            return Fail(*child, "a Curve holds only Point elements with x and y");
        Bank::CurvePoint point;
        // Number accepts a missing attribute and would leave the coordinate at 0, so presence is
        // tested here.
        if (!child->Attribute("x") || !child->Attribute("y"))
            return Fail(*child, "a Point needs x and y");
        if (!Number(*child, "x", -1e6f, 1e6f, point.x) || !Number(*child, "y", low, high, point.y))
            return false;
        curve.points.push_back(point);
    }
    if (curve.points.empty())
        return Fail(element, "a Curve needs at least one Point");
    // Evaluate relies on this order. The stable sort keeps points with equal x as the file lists
    // them, which makes a step: with (0,0), (5,0), (5,1), (10,1) the curve gives 0 at x = 5 and 1
    // just beyond it.
    std::stable_sort(curve.points.begin(), curve.points.end(),
                     [](const Bank::CurvePoint& a, const Bank::CurvePoint& b) { return a.x < b.x; });
    return true;
}

// Reads the group's states and their bus levels, and makes sure the default is among them. A state
// without any BusLevel is accepted.
bool BankReader::ReadStateGroup(const TiXmlElement& element, Bank& bank)
{
    if (!KnownAttributes(element, {"name", "id", "default", "transition"}))
        return false;
    Bank::StateGroup group;
    if (!ReadNamed(element, group, true) || !Reference(element, "default", true, group.defaultState) ||
        !Number(element, "transition", 0.0f, 600.0f, group.transition) || !Unique(element, groupIds, group))
        return false;
    // Local to the group, so two groups may each have a state of the same name.
    std::unordered_set<uint32_t> stateIds;
    bool defaultFound = false;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (!Is(*child, "State") || UnknownAttribute(*child, {"name", "id"}))
            return Fail(*child, "a StateGroup holds only State elements with a name and an id");
        Bank::State state;
        if (!ReadNamed(*child, state, true) || !Unique(*child, stateIds, state))
            return false;
        // The default is held as a name hash, so it is compared with nameId; a state's explicit id
        // would not match it.
        defaultFound = defaultFound || state.nameId == group.defaultState;
        for (const TiXmlElement* level = child->FirstChildElement(); level;
             level = level->NextSiblingElement())
        {
            if (!Is(*level, "BusLevel") || UnknownAttribute(*level, {"bus", "volume"}))
                return Fail(*level, "a State holds only BusLevel elements with a bus and a volume");
            // A BusLevel without a volume keeps the factor 1.
            Bank::BusLevel busLevel;
            if (!Reference(*level, "bus", true, busLevel.bus) ||
                !Number(*level, "volume", 0.0f, 16.0f, busLevel.volume))
                return false;
            state.levels.push_back(busLevel);
        }
        group.states.push_back(std::move(state));
    }
    // A group with no states ends here too, since the flag was never set.
    if (!defaultFound)
        return Fail(element, "the default state of " + group.name + " is not one of its states");
    bank.stateGroups.push_back(std::move(group));
    return true;
}

bool BankReader::ReadReverb(const TiXmlElement& element, Bank& bank)
{
    if (!KnownAttributes(element,
                         {"name", "density", "diffusion", "gain", "gainHF", "decayTime", "decayHFRatio",
                          "reflectionsGain", "reflectionsDelay", "lateReverbGain", "lateReverbDelay"}))
        return false;
    // Starts from the defaults in Bank::Reverb, which the attributes then overwrite one by one.
    Bank::Reverb reverb;
    // The ranges are those of OpenAL's reverb effect.
    if (!ReadNamed(element, reverb, false) || !Number(element, "density", 0.0f, 1.0f, reverb.density) ||
        !Number(element, "diffusion", 0.0f, 1.0f, reverb.diffusion) ||
        !Number(element, "gain", 0.0f, 1.0f, reverb.gain) ||
        !Number(element, "gainHF", 0.0f, 1.0f, reverb.gainHF) ||
        !Number(element, "decayTime", 0.1f, 20.0f, reverb.decayTime) ||
        !Number(element, "decayHFRatio", 0.1f, 2.0f, reverb.decayHFRatio) ||
        !Number(element, "reflectionsGain", 0.0f, 3.16f, reverb.reflectionsGain) ||
        !Number(element, "reflectionsDelay", 0.0f, 0.3f, reverb.reflectionsDelay) ||
        !Number(element, "lateReverbGain", 0.0f, 10.0f, reverb.lateReverbGain) ||
        !Number(element, "lateReverbDelay", 0.0f, 0.1f, reverb.lateReverbDelay) ||
        !Unique(element, reverbIds, reverb))
        return false;
    if (element.FirstChildElement())
        return Fail(*element.FirstChildElement(), "Reverb holds no elements");
    bank.reverbs.push_back(std::move(reverb));
    return true;
}

bool BankReader::ReadSound(const TiXmlElement& element, Bank& bank)
{
    if (!KnownAttributes(element, {"name", "file", "bus", "loop", "positioning", "minDistance", "maxDistance",
                                   "volume", "pitch", "volumeVariation", "pitchVariation"}))
        return false;
    Bank::Sound sound;
    // A sound that does not say otherwise is 2D. The text is checked further down, after the chain
    // has read it.
    std::string positioning = "2d";
    // pitchVariation stops at 0.99 so that the lowest factor, 1 - 0.99 = 0.01, stays above zero.
    if (!ReadNamed(element, sound, false) || !Text(element, "file", sound.file) ||
        !Text(element, "positioning", positioning) || !Reference(element, "bus", false, sound.bus) ||
        !Flag(element, "loop", sound.loop) ||
        !Number(element, "minDistance", 0.0f, 1e6f, sound.minDistance) ||
        !Number(element, "maxDistance", 0.0f, 1e6f, sound.maxDistance) ||
        !Number(element, "volume", 0.0f, 16.0f, sound.volume) ||
        !Number(element, "pitch", 0.01f, 16.0f, sound.pitch) ||
        !Number(element, "volumeVariation", 0.0f, 1.0f, sound.volumeVariation) ||
        !Number(element, "pitchVariation", 0.0f, 0.99f, sound.pitchVariation) ||
        !Unique(element, playableIds, sound))
        return false;
    // Text lets a missing file pass, so this catches it before InsideFolder, whose message would
    // mislead.
    if (sound.file.empty())
        return Fail(element, "sound " + sound.name + " needs a file");
    if (!InsideFolder(sound.file))
        return Fail(element, "file " + sound.file + " lies outside the bank's folder");
    if (positioning != "2d" && positioning != "3d")
        return Fail(element, "positioning is 2d or 3d");
    sound.is3D = positioning == "3d";
    // Compared after defaults are in place, and for 2D sounds as well: minDistance="150" alone is
    // refused, because maxDistance is still 100. Equal distances fail too, as the linear fall
    // needs a span.
    if (sound.maxDistance <= sound.minDistance)
        return Fail(element, "maxDistance must lie beyond minDistance");
    if (element.FirstChildElement())
        return Fail(*element.FirstChildElement(), "Sound holds no elements");
    bank.sounds.push_back(std::move(sound));
    return true;
}

// Both container elements share this reader and differ just in the random flag. Ids go into the
// same set as those of sounds, because Play and Stop name either kind through one attribute.
bool BankReader::ReadContainer(const TiXmlElement& element, bool random, Bank& bank)
{
    if (!KnownAttributes(element, {"name"}))
        return false;
    Bank::Container container;
    container.random = random;
    if (!ReadNamed(element, container, false) || !Unique(element, playableIds, container))
        return false;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (!Is(*child, "Item") || UnknownAttribute(*child, {"sound"}))
            return Fail(*child, "a container holds only Item elements with a sound");
        uint32_t sound = 0;
        if (!Reference(*child, "sound", true, sound))
            return false;
        // Kept in file order and not compared with earlier items, so a sound may be listed more
        // than once.
        container.sounds.push_back(sound);
    }
    if (container.sounds.empty())
        return Fail(element, "container " + container.name + " needs at least one Item");
    bank.containers.push_back(std::move(container));
    return true;
}

bool BankReader::ReadEvent(const TiXmlElement& element, Bank& bank)
{
    if (!KnownAttributes(element, {"name", "id"}))
        return false;
    Bank::Event event;
    if (!ReadNamed(element, event, true) || !Unique(element, eventIds, event))
        return false;
    // Actions keep their file order, and an event without any is accepted.
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        Bank::Action action;
        if (!ReadAction(*child, action))
            return false;
        event.actions.push_back(action);
    }
    bank.events.push_back(std::move(event));
    return true;
}

// Sets the type from the element's name, then the fields which that type uses; the rest keep their
// defaults. target and detail are name hashes here, not explicit ids.
bool BankReader::ReadAction(const TiXmlElement& element, Bank::Action& action)
{
    if (Is(element, "Play"))
    {
        action.type = Bank::ActionType::Play;
        if (!KnownAttributes(element, {"sound"}))
            return false;
        return Reference(element, "sound", true, action.target);
    }
    if (Is(element, "Stop"))
    {
        action.type = Bank::ActionType::Stop;
        if (!KnownAttributes(element, {"sound", "scope", "fade"}))
            return false;
        // Without a scope, the stop applies to the posting object.
        std::string scope = "object";
        if (!Reference(element, "sound", true, action.target) || !Text(element, "scope", scope) ||
            !Number(element, "fade", 0.0f, 600.0f, action.fade))
            return false;
        if (scope != "object" && scope != "global")
            return Fail(element, "scope is object or global");
        action.global = scope == "global";
        return true;
    }
    if (Is(element, "SetStemGain"))
    {
        action.type = Bank::ActionType::SetStemGain;
        if (!KnownAttributes(element, {"track", "stem", "gain", "fade"}))
            return false;
        // Number would let a missing gain pass and leave value at 0, muting the stem, so the
        // attribute is demanded here.
        if (!element.Attribute("gain"))
            return Fail(element, "SetStemGain needs a gain");
        // Here target is the track and detail the stem within it. A missing fade stays at 0
        // seconds.
        return Reference(element, "track", true, action.target) &&
               Reference(element, "stem", true, action.detail) &&
               Number(element, "gain", 0.0f, 16.0f, action.value) &&
               Number(element, "fade", 0.0f, 600.0f, action.fade);
    }
    if (Is(element, "PlayMusic"))
    {
        action.type = Bank::ActionType::PlayMusic;
        if (!KnownAttributes(element, {"track", "fade"}))
            return false;
        return Reference(element, "track", true, action.target) &&
               Number(element, "fade", 0.0f, 600.0f, action.fade);
    }
    if (Is(element, "SetState"))
    {
        action.type = Bank::ActionType::SetState;
        if (!KnownAttributes(element, {"group", "state"}))
            return false;
        // The pair is not looked up in the groups read so far, so the event may stand before its
        // StateGroup.
        return Reference(element, "group", true, action.target) &&
               Reference(element, "state", true, action.detail);
    }
    // Reached when none of the names above matched, since each of those branches returns.
    return Fail(element, "unknown action " + element.ValueStr());
}

bool BankReader::ReadTrack(const TiXmlElement& element, Bank& bank)
{
    if (!KnownAttributes(element, {"name", "tempo", "beatsPerBar", "offset", "loop", "bus"}))
        return false;
    Bank::MusicTrack track;
    if (!ReadNamed(element, track, false) || !Number(element, "tempo", 1.0f, 1000.0f, track.tempo) ||
        !Integer(element, "beatsPerBar", 1, 64, track.beatsPerBar) ||
        !Number(element, "offset", 0.0f, 3600.0f, track.offset) || !Flag(element, "loop", track.loop) ||
        !Reference(element, "bus", false, track.bus) || !Unique(element, trackIds, track))
        return false;
    // Stem names need to differ within one track only; another track may use them again.
    std::unordered_set<uint32_t> stemIds;
    for (const TiXmlElement* child = element.FirstChildElement(); child; child = child->NextSiblingElement())
    {
        if (!Is(*child, "Stem") || UnknownAttribute(*child, {"name", "file", "gain"}))
            return Fail(*child, "a MusicTrack holds only Stem elements with a name, a file and a gain");
        Bank::Stem stem;
        if (!ReadNamed(*child, stem, false) || !Text(*child, "file", stem.file) ||
            !Number(*child, "gain", 0.0f, 16.0f, stem.gain) || !Unique(*child, stemIds, stem))
            return false;
        // The same pair of checks as for a sound's file, with the fault placed at the stem.
        if (stem.file.empty())
            return Fail(*child, "stem " + stem.name + " needs a file");
        if (!InsideFolder(stem.file))
            return Fail(*child, "file " + stem.file + " lies outside the bank's folder");
        track.stems.push_back(std::move(stem));
    }
    // Demands one stem at least, so later code can count on a track having a file.
    if (track.stems.empty())
        return Fail(element, "music track " + track.name + " needs at least one Stem");
    bank.tracks.push_back(std::move(track));
    return true;
}

// The readers call this before taking values. An optional attribute that is misspelt would
// otherwise look absent and quietly leave the default in place.
bool BankReader::KnownAttributes(const TiXmlElement& element, std::initializer_list<const char*> allowed)
{
    if (const char* unknown = UnknownAttribute(element, allowed))
        return Fail(element, element.ValueStr() + " has no attribute " + unknown);
    return true;
}

// value must hold the default before the call, since a missing attribute leaves it alone. A fault
// leaves it alone too, because it is written last.
bool BankReader::Number(const TiXmlElement& element, const char* attribute, float low, float high,
                        float& value)
{
    const char* text = element.Attribute(attribute);
    if (!text)
        return true;
    const char* end = text + std::strlen(text);
    float parsed = 0.0f;
    // from_chars ignores the locale, so the decimal sign is a point everywhere. It takes no
    // leading space or plus sign.
    const auto [last, fault] = std::from_chars(text, end, parsed);
    // A stop before the end, as in "1.5x", is a fault. from_chars also accepts "inf" and "nan",
    // and a NaN would slip through the range test below, where both comparisons are false.
    if (fault != std::errc() || last != end || !std::isfinite(parsed))
        return Fail(element, std::string(attribute) + " \"" + text + "\" is not a number");
    // Both limits are themselves allowed.
    if (parsed < low || parsed > high)
        return Fail(element, std::string(attribute) + " " + text + " lies outside " + std::to_string(low) +
                                 " to " + std::to_string(high));
    value = parsed;
    return true;
}

// Works like Number, but "4.0" fails because parsing stops at the point. Faults of form and of
// range share one message.
bool BankReader::Integer(const TiXmlElement& element, const char* attribute, int low, int high, int& value)
{
    const char* text = element.Attribute(attribute);
    if (!text)
        return true;
    const char* end = text + std::strlen(text);
    int parsed = 0;
    const auto [last, fault] = std::from_chars(text, end, parsed);
    if (fault != std::errc() || last != end || parsed < low || parsed > high)
        return Fail(element, std::string(attribute) + " \"" + text + "\" is not a whole number from " +
                                 std::to_string(low) + " to " + std::to_string(high));
    value = parsed;
    return true;
}

// Exactly "true" or "false" is taken; "True" and "1" are faults.
bool BankReader::Flag(const TiXmlElement& element, const char* attribute, bool& value)
{
    const char* text = element.Attribute(attribute);
    if (!text)
        return true;
    if (std::strcmp(text, "true") != 0 && std::strcmp(text, "false") != 0)
        return Fail(element, std::string(attribute) + " is true or false");
    value = std::strcmp(text, "true") == 0;
    return true;
}

// An empty attribute counts as a missing one. When it is optional, id keeps the caller's value,
// which is 0 for the objects read here.
bool BankReader::Reference(const TiXmlElement& element, const char* attribute, bool required, uint32_t& id)
{
    const char* text = element.Attribute(attribute);
    if (!text || !*text)
    {
        if (required)
            return Fail(element, element.ValueStr() + " needs " + attribute);
        return true;
    }
    // No check is made that the object exists, since it may stand further on or in another bank.
    id = HashName(text);
    return true;
}

// Returns true in all cases, so it can sit in the callers' chains. A present but empty attribute
// does replace the default: scope="" is then refused as neither object nor global.
bool BankReader::Text(const TiXmlElement& element, const char* attribute, std::string& value)
{
    if (const char* text = element.Attribute(attribute))
        value = text;
    return true;
}

// The place is the element's own, even when one of its attributes is at fault. The constant false
// lets callers write return Fail(...).
bool BankReader::Fail(const TiXmlElement& element, const std::string& why)
{
    error =
        fileName + "(" + std::to_string(element.Row()) + "," + std::to_string(element.Column()) + "): " + why;
    return false;
}

// A parameter "Speed" with id 0x10 takes both 0x10 and the hash of "Speed"; a later parameter with
// either is refused.
bool BankReader::Unique(const TiXmlElement& element, std::unordered_set<uint32_t>& ids,
                        const Bank::Named& named)
{
    // An explicit id and the name's hash both address the object, so neither may be taken.
    if (ids.count(named.id) || ids.count(named.nameId))
        return Fail(element, "\"" + named.name + "\" is given twice (or its id is taken)");
    // Both lookups come before these inserts, because without an explicit id the two values are
    // equal and the object would clash with itself. The second insert then changes nothing.
    ids.insert(named.id);
    ids.insert(named.nameId);
    return true;
}

} // namespace Snd
