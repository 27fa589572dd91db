/*
 * Implements one node of a data-map tree: its kind and number, its texts, its links to siblings,
 * children and attributes, and its printing as XML. Numbers share the one field bits, whose
 * meaning follows the kind, so getters convert by kind and setters change the tag and kind before
 * they store. Nodes come from the map's pool and short written texts from its store, and release
 * hands both back. Freeing and printing follow the links instead of recursing, so whatever relinks
 * a node has to keep parent, previous, next, firstChild and lastChild in step.
 */
#include "hexmoor/data/HexialValue.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/XmlEscape.h"
#include "hexmoor/data/XmlNumberText.h"
#include "hexmoor/text/String.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

namespace Hx
{

int HexialValue::kindFromTypeName(const char* tag)
{
    const char* literal = nullptr;
    return kindFromTypeName(tag ? std::string_view(tag) : std::string_view(), literal);
}

int HexialValue::kindFromTypeName(std::string_view tag, const char*& literal)
{
    // Every element read asks: its length leaves at most two kind tags, each compared in line
    // as a comparison of a known length.
    literal = nullptr;
    const auto match = [&tag, &literal]<size_t Size>(const char (&kindTag)[Size])
    {
        // The switch below has already matched the length, so the tag holds all the characters
        // compared. For "Null", Size is 5 with the zero byte and 4 characters are compared.
        if (std::memcmp(tag.data(), kindTag, Size - 1) != 0)
            return false;
        literal = kindTag;
        return true;
    };
    // A tag that is no kind's own gives HexialObject and leaves literal null: "Object" has six
    // letters, fails against "String" and ends there.
    switch (tag.size())
    {
    case 4:
        return match("Null") ? HexialNull : HexialObject;
    case 5:
        return match("Float") ? HexialFloat : HexialObject;
    case 6:
        return match("String") ? HexialString : HexialObject;
    case 7:
        return match("Integer") ? HexialInteger : match("Boolean") ? HexialBoolean : HexialObject;
    default:
        return HexialObject;
    }
}

float HexialValue::storedFloat() const
{
    float value;
    // The bits are copied because reading them through a float pointer would break the aliasing
    // rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace
{

// A float as a whole number in [low, high] towards zero; NaN gives 0. The bounds are exact
// in double, so the clamping itself loses nothing.
double Truncated(float value, double low, double high)
{
    // NaN fails both of clamp's comparisons and would come out unchanged, and casting it to an
    // integer is undefined.
    if (std::isnan(value))
        return 0.0;
    // The clamp makes the callers' casts defined: within the int range 3.9 gives 3, -3.9 gives -3
    // and 1e10 gives 2147483647.
    return std::clamp(std::trunc(static_cast<double>(value)), low, high);
}

} // namespace

int32_t HexialValue::getInteger() const
{
    if (kind != HexialFloat)
        return static_cast<int32_t>(bits);
    return static_cast<int32_t>(Truncated(storedFloat(), INT32_MIN, INT32_MAX));
}

float HexialValue::getFloat() const
{
    if (kind == HexialFloat)
        return storedFloat();
    // The step through int32_t keeps the sign: the bits of -1 give -1.0, where a direct conversion
    // would give 4294967296.0.
    return static_cast<float>(static_cast<int32_t>(bits));
}

// A negative Float reads as the bits of the int it truncates to, as a negative Integer does.
void HexialValue::readContent(unsigned& out) const
{
    // A Float of -2.5 reads as 4294967294, the bits of -2. One of 3e9 lies past INT32_MAX but fits
    // an unsigned, so it is not sent through getInteger, which would clamp it.
    if (kind != HexialFloat)
        out = bits;
    else if (storedFloat() < 0.0f)
        out = static_cast<uint32_t>(getInteger());
    else
        out = static_cast<uint32_t>(Truncated(storedFloat(), 0.0, UINT32_MAX));
}

// Changes the kind and leaves the tag alone. Each refusal comes before any change, so after false
// the value is as it was.
bool HexialValue::setKind(int newKind)
{
    if (newKind == HexialObject || newKind == HexialArray)
    {
        if (attribute)
            return false;
        // A number's bits mean nothing in a container. Between Object and Array the children stay.
        if (!isContainer())
            bits = 0;
        kind = newKind;
        return true;
    }
    // The reserved kind is never taken: wherever text is tested it stands for String.
    if (newKind < HexialNull || newKind > HexialFloat || newKind == HexialReserved)
        return false;
    // Only a value without children may become a number, a text or a Null, since those kinds have
    // nowhere to keep them.
    if (hasChildren())
        return false;
    kind = newKind;
    return true;
}

// Picks a home for the characters by length: over 255 a heap block of the text's own, otherwise a
// block of the map's store, reused while the text fits. A text of 20 characters gets a 32-byte
// block, which later takes up to 31 characters and the zero byte.
void HexialValue::storeText(HexialText& field, std::string_view content)
{
    HexialTextStore& store = dataMap->texts;
    if (content.size() > HexialTextStore::MostWrittenLength)
    {
        // The content may be a view into this very field, so the old characters are held until the
        // copy is made and only then given back.
        const HexialText old = std::move(field);
        field = content;
        if (old.inBlock())
            store.Give(old.data());
        dataMap->textsOwned = true;
    }
    else if (content.empty() && !field.inBlock())
        referToLiteral(field, "");
    else
        field.referToBlock(
            store.Write(field.inBlock() ? field.data() : nullptr, content.data(), content.size()),
            content.size());
}

void HexialValue::referToLiteral(HexialText& field, const char* literal)
{
    // refer frees a heap block but knows nothing of the store, so a store block has to be given
    // back first. The literal itself is not copied and must outlive the value.
    if (field.inBlock())
        dataMap->texts.Give(field.data());
    field.refer(literal, std::strlen(literal));
}

void HexialValue::readText(HexialText& field, std::string_view content)
{
    // Copied before the old block is given back, because the content may lie in that block.
    HexialText kept = dataMap->keep(content);
    if (field.inBlock())
        dataMap->texts.Give(field.data());
    field = std::move(kept);
}

// Changes the tag and not the kind, so that a Float can carry a tag of the caller's choice;
// setTypeName changes both.
void HexialValue::storeTypeName(const char* tag)
{
    // The kinds' own tags, which every number and text written takes, refer to the literals.
    const char* literal = nullptr;
    kindFromTypeName(tag ? tag : "", literal);
    if (literal)
        referToLiteral(typeName, literal);
    else
        storeText(typeName, tag ? tag : "");
}

void HexialValue::setName(const char* newName)
{
    // This compares pointers, not characters: a caller that passes UnnamedText itself gets the
    // shared literal and takes no block from the store. A null name is stored as an empty one.
    if (newName == UnnamedText)
        referToLiteral(name, UnnamedText);
    else
        storeText(name, newName ? newName : "");
}

// The tag is stored before the kind is tried, so it stays even where false is returned.
bool HexialValue::setTypeName(const char* tag)
{
    storeTypeName(tag);
    if (typeName == "Object" || typeName == "Array")
    {
        if (!isContainer())
            bits = 0;
        if (attribute)
            return false;
        kind = typeName == "Object" ? HexialObject : HexialArray;
        return true;
    }
    // A tag that names no kind, such as "Weapon", falls through to the end and makes the value an
    // Object.
    const int named = kindFromTypeName(typeName.c_str());
    if (named != HexialObject)
        return setKind(named);
    if (!isContainer())
        bits = 0;
    return setKind(HexialObject);
}

// Searches from the given value through its later siblings, so of several with one name the first
// is found.
HexialValue* HexialValue::findByName(HexialValue* start, const char* name)
{
    if (!name)
        return nullptr;
    for (HexialValue* value = start; value; value = value->next)
        if (value->name == name)
            return value;
    return nullptr;
}

HexialValue* HexialValue::findByTypeName(HexialValue* start, const char* tag)
{
    if (!tag)
        return nullptr;
    for (HexialValue* value = start; value; value = value->next)
        if (value->typeName == tag)
            return value;
    return nullptr;
}

HexialValue* HexialValue::findChild(const char* childName) const
{
    return hasChildren() ? findByName(firstChild, childName) : nullptr;
}

HexialValue* HexialValue::findChildByTypeName(const char* tag) const
{
    return hasChildren() ? findByTypeName(firstChild, tag) : nullptr;
}

void HexialValue::readContent(String& out) const
{
    out = String(text.str());
}

void HexialValue::reportNullCursor(const char* function)
{
    Debug::Warning(3, __FILE__, __LINE__, function,
                   "A read ran past the last value of its group; the variable keeps its value.");
}

bool HexialValue::readFloats(const HexialValue* container, float* out, int count, const char* function)
{
    if (!container || !container->isContainer())
    {
        Debug::Warning(
            3, __FILE__, __LINE__, function,
            "A vector or matrix was read from a value that holds no elements; it keeps its value.");
        return false;
    }
    // The elements are gathered here and copied out only after the last one was read, so a read
    // that fails at the third of four leaves all four variables as they were.
    float read[16];
    if (count < 0 || count > 16)
        return false;
    HexialValue* cursor = container->firstChild;
    for (int i = 0; i < count; ++i)
        if (!readNext(cursor, read[i]))
            return false;
    std::copy(read, read + count, out);
    return true;
}

// Overwrites the elements already there in order and adds those that are missing. Elements past
// the count stay: three values written over four elements leave the fourth untouched.
bool HexialValue::writeFloats(const float* values, int count)
{
    if (attribute)
        return false;
    // Only the kind becomes Array; the value keeps its tag.
    if (!isContainer())
        setKind(HexialArray);
    HexialValue* previous = nullptr;
    HexialValue* cursor = firstChild;
    for (int i = 0; i < count; ++i)
    {
        // previous is null here only when the container was empty, and then there is no element to
        // insert after.
        if (!cursor)
            cursor = previous ? previous->insertAfter(HexialNull) : prependChild(HexialNull);
        // setFloat refuses a value that has children, so an element that was a group is emptied
        // first.
        cursor->clearChildren();
        cursor->assignFloat(values[i], UnnamedText, "Float");
        previous = cursor;
        cursor = cursor->next;
    }
    return true;
}

// Numbers clear the text: a number read from an XML attribute keeps the attribute's text
// there only as long as it is unchanged.
bool HexialValue::setBoolean(bool content)
{
    // Tested before setTypeName, which would store the new tag even where the kind cannot change.
    if (hasChildren())
        return false;
    setTypeName("Boolean");
    bits = content ? 1 : 0;
    storeText(text, {});
    return true;
}

bool HexialValue::setInteger(int content)
{
    if (hasChildren())
        return false;
    setTypeName("Integer");
    // A negative number is kept as its two's complement bits, -1 as 0xFFFFFFFF, and the cast in
    // getInteger turns them back.
    bits = static_cast<uint32_t>(content);
    storeText(text, {});
    return true;
}

bool HexialValue::setFloat(float content)
{
    if (hasChildren())
        return false;
    setTypeName("Float");
    std::memcpy(&bits, &content, sizeof bits);
    storeText(text, {});
    return true;
}

bool HexialValue::setString(const std::string& content)
{
    if (hasChildren())
        return false;
    setTypeName("String");
    storeText(text, content);
    return true;
}

bool HexialValue::setString(const String& content)
{
    // The length is passed along, so a zero byte within those characters does not cut the copy
    // short.
    return setString(std::string(content.CStr(), static_cast<size_t>(content.Length())));
}

namespace
{

// The setter has to run first: it stores the kind's own tag, which newTypeName then replaces
// without touching the kind, so an Integer can be tagged "Count". A null name or tag leaves that
// text alone. Name and tag are stored even when the setter refuses the content, and the result
// tells only of the content.
template <typename Content, typename Set>
bool Assign(HexialValue* value, Set set, const Content& content, const char* newName, const char* newTypeName)
{
    const bool stored = (value->*set)(content);
    if (newName)
        value->setName(newName);
    if (newTypeName)
        value->storeTypeName(newTypeName);
    return stored;
}

} // namespace

bool HexialValue::assignBoolean(bool content, const char* newName, const char* newTypeName)
{
    return Assign(this, &HexialValue::setBoolean, content, newName, newTypeName);
}

bool HexialValue::assignDouble(double content, const char* newName, const char* newTypeName)
{
    // The content is held as a Float, so digits beyond a float's precision are lost.
    return Assign(this, &HexialValue::setFloat, NarrowToFloat(content), newName, newTypeName);
}

bool HexialValue::assignFloat(float content, const char* newName, const char* newTypeName)
{
    return Assign(this, &HexialValue::setFloat, content, newName, newTypeName);
}

bool HexialValue::assignInteger(int content, const char* newName, const char* newTypeName)
{
    return Assign(this, &HexialValue::setInteger, content, newName, newTypeName);
}

bool HexialValue::assignUnsigned(unsigned content, const char* newName, const char* newTypeName)
{
    // The 32 bits are kept as they are: 4294967295 is stored and printed as -1, and reading it
    // into an unsigned gives 4294967295 again.
    return Assign(this, &HexialValue::setInteger, static_cast<int>(content), newName, newTypeName);
}

bool HexialValue::assignString(const std::string& content, const char* newName, const char* newTypeName)
{
    // setString is overloaded, and the type of this pointer picks the overload, which Assign could
    // not deduce from the bare name.
    bool (HexialValue::*set)(const std::string&) = &HexialValue::setString;
    return Assign(this, set, content, newName, newTypeName);
}

bool HexialValue::assignString(const String& content, const char* newName, const char* newTypeName)
{
    bool (HexialValue::*set)(const String&) = &HexialValue::setString;
    return Assign(this, set, content, newName, newTypeName);
}

namespace
{

template <typename Content, typename AssignFunction>
bool WriteNext(HexialValue*& cursor, AssignFunction assign, const Content& content, const char* name,
               const char* tag)
{
    if (!cursor)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Hx::HexialValue::writeNext",
                       "A write was given no value to write into; nothing is written.");
        return false;
    }
    const bool stored = (cursor->*assign)(content, name, tag);
    // A new value is inserted rather than the next one taken, so siblings that already follow are
    // pushed along and not overwritten. The cursor ends on that new value, ready for the next
    // write.
    cursor = cursor->insertAfter(HexialKindOfThis);
    return stored;
}

} // namespace

bool HexialValue::writeNext(HexialValue*& cursor, bool content, const char* newName)
{
    return WriteNext(cursor, &HexialValue::assignBoolean, content, newName, "Boolean");
}

bool HexialValue::writeNext(HexialValue*& cursor, float content, const char* newName)
{
    return WriteNext(cursor, &HexialValue::assignFloat, content, newName, "Float");
}

bool HexialValue::writeNext(HexialValue*& cursor, int content, const char* newName)
{
    return WriteNext(cursor, &HexialValue::assignInteger, content, newName, "Integer");
}

bool HexialValue::writeNext(HexialValue*& cursor, const std::string& content, const char* newName)
{
    bool (HexialValue::*assign)(const std::string&, const char*, const char*) = &HexialValue::assignString;
    return WriteNext(cursor, assign, content, newName, "String");
}

HexialValue* HexialValue::create(HexialDataMap* map)
{
    // The value is built in memory of the map's pool, so it must go back through release and never
    // through delete.
    HexialValue* value = new (map->pool.Allocate()) HexialValue;
    // Storing a text goes through dataMap, so it is set before the value is handed out.
    value->dataMap = map;
    return value;
}

// Ends this one value only. The caller has already unlinked it and dealt with its children and
// attributes.
void HexialValue::release()
{
    // Copied out first, because the member may not be read once the destructor has run.
    HexialDataMap* map = dataMap;
    // The destructor of a text frees only a heap block, so blocks of the store are given back
    // here.
    for (const HexialText* field : {&name, &text, &typeName})
        if (field->inBlock())
            map->texts.Give(field->data());
    this->~HexialValue();
    map->pool.Release(this);
}

HexialValue* HexialValue::makeSibling(int newKind, bool asAttribute)
{
    HexialValue* value = create(dataMap);
    // Set before setKind, which relies on it to refuse a container kind for an attribute.
    value->attribute = asAttribute;
    if (newKind >= HexialNull && newKind <= HexialFloat)
        value->setKind(newKind);
    return value;
}

// Joins the sibling links only; the parent and its lastChild are left to insertAfter.
void HexialValue::linkAfter(HexialValue* value)
{
    value->previous = this;
    value->next = next;
    if (next)
        next->previous = value;
    next = value;
}

HexialValue* HexialValue::prependChild(int newKind)
{
    if (!isContainer())
        return nullptr;
    HexialValue* child = makeSibling(newKind, false);
    child->parent = this;
    child->next = firstChild;
    // In an empty container the new child is the last one as well as the first.
    if (firstChild)
        firstChild->previous = child;
    else
        lastChild = child;
    firstChild = child;
    return child;
}

HexialValue* HexialValue::appendChild(int newKind)
{
    if (!isContainer())
        return nullptr;
    // An empty container has no last child to insert after.
    if (!firstChild)
        return prependChild(newKind);
    return lastChild->insertAfter(newKind);
}

HexialValue* HexialValue::insertAfter(int newKind)
{
    // The new value is an attribute exactly when this one is, so a list never mixes the two.
    HexialValue* value = makeSibling(newKind == HexialKindOfThis ? kind : newKind, attribute);
    value->parent = parent;
    linkAfter(value);
    // An attribute's parent is its element, whose lastChild speaks of children, so an attribute
    // must not move it.
    if (!attribute && parent && parent->lastChild == this)
        parent->lastChild = value;
    return value;
}

HexialValue* HexialValue::addFirstAttribute(int newKind)
{
    if (attribute)
        return nullptr;
    HexialValue* value = makeSibling(newKind, true);
    value->parent = this;
    value->next = firstAttribute;
    if (firstAttribute)
        firstAttribute->previous = value;
    firstAttribute = value;
    return value;
}

HexialValue* HexialValue::appendAttribute(int newKind)
{
    if (attribute)
        return nullptr;
    if (!firstAttribute)
        return addFirstAttribute(newKind);
    HexialValue* last = firstAttribute;
    // The list is walked to its end on each call, so adding many attributes this way takes time
    // that grows with the square of their number.
    while (last->next)
        last = last->next;
    return last->insertAfter(newKind);
}

HexialValue* HexialValue::appendChildOfType(const char* tag)
{
    // A Null turns into an Object to take the child. A number, a text or an attribute does not,
    // and the result is then null.
    if (kind == HexialNull && !attribute)
        setKind(HexialObject);
    HexialValue* child = appendChild(HexialNull);
    // The child starts as a Null, and its tag then decides its kind.
    if (child)
        child->setTypeName(tag);
    return child;
}

HexialValue* HexialValue::prependChildOfType(const char* tag)
{
    HexialValue* child = prependChild(HexialNull);
    if (child)
        child->setTypeName(tag);
    return child;
}

HexialValue* HexialValue::insertAfterOfType(const char* tag)
{
    HexialValue* value = insertAfter(HexialNull);
    // insertAfter has no failing return, so the result needs no test.
    value->setTypeName(tag);
    return value;
}

void HexialValue::remove()
{
    if (attribute)
    {
        // The first attribute has no previous one, and then the element's own link has to move on.
        if (previous)
            previous->next = next;
        else if (parent && parent->firstAttribute == this)
            parent->firstAttribute = next;
        if (next)
            next->previous = previous;
        release();
        return;
    }

    // A container's children take its place in its list.
    HexialValue* first = next;
    // Both defaults serve a value without children: if it stood first in its list the next sibling
    // becomes first, and if it stood last the one before becomes last.
    HexialValue* last = previous;
    if (hasChildren())
    {
        first = firstChild;
        last = firstChild;
        // The children move up to this value's parent, and the loop leaves last on the final one.
        // Removing the middle of three siblings when it has two children leaves a list of four.
        for (HexialValue* child = firstChild; child; child = child->next)
        {
            child->parent = parent;
            last = child;
        }
        first->previous = previous;
        last->next = next;
        if (previous)
            previous->next = first;
        if (next)
            next->previous = last;
    }
    else
    {
        if (previous)
            previous->next = next;
        if (next)
            next->previous = previous;
    }
    // A root has no parent, so the map's own link moves instead; when the only root goes and had
    // no children, that link becomes null.
    if (parent && parent->firstChild == this)
        parent->firstChild = first;
    else if (!parent && dataMap && dataMap->root == this)
        dataMap->root = first;
    if (parent && parent->lastChild == this)
        parent->lastChild = last;
    // The children now belong to the outer list, so this value lets go of them before it is freed.
    firstChild = nullptr;
    lastChild = nullptr;
    freeAttributes();
    release();
}

// No recursion: a chain may be any length and any depth (outside data builds these trees).
// Descending clears the container's link to its children, so a container met again on the
// way back up has nothing left below it and is freed.
void HexialValue::freeChain(HexialValue* value)
{
    if (!value)
        return;
    // The owner of the chain is not part of it: the climb stops on reaching it, and it is not
    // freed.
    HexialValue* const top = value->parent;
    // The chain is the end of its list, so what stood before it ends the list now.
    if (top && !value->attribute && top->lastChild)
        top->lastChild = value->previous;
    HexialValue* current = value;
    while (current)
    {
        // Children go before their container, because the way back up reads the parent link. A
        // value with two children is freed after the first and the second child.
        if (current->firstChild)
        {
            HexialValue* child = current->firstChild;
            current->firstChild = nullptr;
            current = child;
            continue;
        }
        // Both links are read now, since release ends the value and returns its memory to the
        // pool.
        HexialValue* following = current->next;
        HexialValue* up = current->parent;
        current->freeAttributes();
        current->release();
        if (following)
            current = following;
        else
            current = up != top ? up : nullptr;
    }
}

void HexialValue::freeAttributes()
{
    HexialValue* value = firstAttribute;
    // The list is unhooked first, so the element never points at an attribute that has been freed.
    firstAttribute = nullptr;
    while (value)
    {
        HexialValue* following = value->next;
        value->release();
        value = following;
    }
}

void HexialValue::removeAttributes()
{
    freeAttributes();
}

void HexialValue::clearChildren()
{
    if (isContainer())
    {
        // freeChain frees the children but leaves this container's firstChild as it was, so the
        // links are cleared here.
        freeChain(firstChild);
        firstChild = nullptr;
        lastChild = nullptr;
    }
    // This applies to the other kinds too: a number becomes 0 but keeps its kind, tag and text.
    bits = 0;
}

// An attribute goes alone. Any other value takes its later siblings and all that lies below them
// with it, where remove ends one value and keeps its children.
void HexialValue::destroy()
{
    if (attribute)
        remove();
    else
        freeChain(this);
}

namespace
{

// Counts what the printer had to change to keep the file readable, for one report per print.
struct PrintProblems
{
    int count = 0;
    std::string first;

    void Add(const std::string& what)
    {
        // Later problems are only counted, so the report stays short for any size of tree.
        if (count++ == 0)
            first = what;
    }
};

std::string XmlName(std::string_view text, PrintProblems& problems)
{
    if (IsXmlName(text))
        return std::string(text);
    problems.Add("the name \"" + std::string(text) + "\" was written as \"" + MakeXmlName(text) + "\"");
    return MakeXmlName(text);
}

int Indent(PrintFunction print, void* context, int depth)
{
    // The width is given at run time: depth 3 pads an empty string to six spaces.
    return depth > 0 ? print(context, "%*s", depth * 2, "") : 0;
}

// The attribute's number as text: the text it was read with while that still reads as the
// same number, else "%d" or "%f".
int PrintAttributeNumber(PrintFunction print, void* context, const std::string& name,
                         const HexialValue* attribute)
{
    const HexialText& text = attribute->getText();
    uint32_t bits = 0;
    // Kind and bits must both agree, since equal bits under another kind are another number. An
    // attribute read as 0.5 prints as 0.5, while one set to 0.5 by a writer has no text and prints
    // as 0.500000.
    if (!text.empty() && ClassifyXmlAttribute(text.c_str(), bits) == attribute->getKind() &&
        bits == attribute->getBits())
        return print(context, "%s=\"%s\" ", name.c_str(), EscapeXmlAttribute(text).c_str());
    if (attribute->getKind() == HexialFloat)
        return print(context, "%s=\"%f\" ", name.c_str(), static_cast<double>(attribute->getFloat()));
    return print(context, "%s=\"%d\" ", name.c_str(), attribute->getInteger());
}

int PrintAttributes(PrintFunction print, void* context, const HexialValue* value, PrintProblems& problems)
{
    int printed = 0;
    std::vector<std::string> written;
    for (const HexialValue* attribute = value->getFirstAttribute(); attribute;
         attribute = attribute->getNext())
    {
        // The name is compared in its written form, because that is what a reader of the file will
        // meet.
        const std::string name = XmlName(attribute->getName(), problems);
        // "name" and "value" are read as the element's own, and a repeated attribute makes
        // the element unreadable: none of them could come back as written.
        if (name == "name" || name == "value" ||
            std::find(written.begin(), written.end(), name) != written.end())
        {
            problems.Add("the attribute \"" + name + "\" of <" + value->getTypeName() + "> was left out");
            continue;
        }
        written.push_back(name);
        const int kind = attribute->getKind();
        if (kind == HexialString || kind == HexialReserved)
            printed +=
                print(context, "%s=\"%s\" ", name.c_str(), EscapeXmlAttribute(attribute->getText()).c_str());
        else
            printed += PrintAttributeNumber(print, context, name, attribute);
    }
    return printed;
}

// The element's first line; for a container only its opening.
int PrintOpening(PrintFunction print, void* context, const HexialValue* value, int depth,
                 PrintProblems& problems)
{
    const std::string tag = XmlName(value->getTypeName(), problems);
    int printed = Indent(print, context, depth);
    printed += print(context, "<%s ", tag.c_str());
    const HexialValue* parent = value->getParent();
    // Elements of an Array print without their names, and a value that was never named omits the
    // attribute instead of writing the placeholder.
    if (value->getName() != HexialValue::UnnamedText && !(parent && parent->getKind() == HexialArray))
        printed += print(context, "name=\"%s\" ", EscapeXmlAttribute(value->getName()).c_str());
    // Only the number kinds have a "value" attribute. A String's text goes between its tags below,
    // and a Null prints neither.
    switch (value->getKind())
    {
    case HexialBoolean:
    case HexialInteger:
        printed += print(context, "value=\"%d\" ", value->getInteger());
        break;
    case HexialFloat:
        // Six decimals are written, so 0.12345678 prints as 0.123457.
        printed += print(context, "value=\"%f\" ", static_cast<double>(value->getFloat()));
        break;
    default:
        break;
    }
    printed += PrintAttributes(print, context, value, problems);
    if (value->isContainer())
        printed += print(context, ">\n");
    else if (value->getKind() == HexialString)
        printed += print(context, ">%s</%s>\n", EscapeXmlText(value->getText()).c_str(), tag.c_str());
    else
        printed += print(context, "/>\n");
    return printed;
}

// The opening already reported a tag it had to change.
int PrintClosing(PrintFunction print, void* context, const HexialValue* value, int depth)
{
    // The tag is worked out by the same test and change as in the opening, so that the two match.
    const HexialText& tag = value->getTypeName();
    return Indent(print, context, depth) +
           print(context, "</%s>\n", (IsXmlName(tag) ? tag.str() : MakeXmlName(tag)).c_str());
}

} // namespace

// Walks the tree through its links rather than recursing, so no depth of tree can exhaust
// the stack. A value without a tag ends its list: neither it nor its later siblings print.
int HexialValue::printXml(PrintFunction print, void* context, const HexialValue* value, int depth)
{
    int printed = 0;
    PrintProblems problems;
    const HexialValue* current = value;
    // Counts the containers entered from the starting depth, which tells the climb below where to
    // stop.
    int level = depth;
    while (current)
    {
        const bool listEnds = current->typeName.empty();
        if (!listEnds)
        {
            printed += PrintOpening(print, context, current, level, problems);
            if (current->isContainer() && current->firstChild)
            {
                current = current->firstChild;
                ++level;
                continue;
            }
            // An empty container has no child from which to climb back, so it is closed at once.
            if (current->isContainer())
                printed += PrintClosing(print, context, current, level);
        }
        // The starting value's later siblings are printed too, as its list is followed to the end.
        const HexialValue* following = listEnds ? nullptr : current->next;
        // Closes each container whose last child is done, until one has a next sibling. For a
        // container at depth 0 with one child, the opening prints at level 0, the child at 1, and
        // this loop goes back to 0 and prints the closing. It stops at the starting depth, so a
        // parent above the starting value is never closed.
        while (!following && level > depth)
        {
            current = current->parent;
            --level;
            printed += PrintClosing(print, context, current, level);
            following = current->next;
        }
        current = following;
    }
    if (problems.count > 0)
        Debug::Warning(3, __FILE__, __LINE__, "Hx::HexialValue::printXml",
                       "%d name(s) or attribute(s) could not be written as they are, so that the XML stays "
                       "readable; first: %s.",
                       problems.count, problems.first.c_str());
    return printed;
}

} // namespace Hx
