#pragma once
#include "hexmoor/data/HexialText.h"
#include "hexmoor/text/PrintFunctions.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace Hx
{

class HexialDataMap;
class String;

// The kinds of a data-map value; the number is what files and scripts see.
enum HexialValueKind : int
{
    HexialNull = 0,
    HexialBoolean = 1,
    HexialObject = 2,
    HexialArray = 3,
    HexialString = 4,
    HexialReserved = 5,
    HexialInteger = 6,
    HexialFloat = 7,
    // Only for insertAfter: the kind of the value after which the new one goes.
    HexialKindOfThis = 8,
};

// The variable types that the typed reads fill.
template <typename T>
concept HexialReadable =
    std::same_as<T, bool> || std::same_as<T, double> || std::same_as<T, float> || std::same_as<T, int> ||
    std::same_as<T, unsigned> || std::same_as<T, std::string> || std::same_as<T, String>;

// One node of a data map: a typed value with a name, a tag (its type name), attributes and,
// for the two container kinds, children. Values live in doubly linked sibling lists and are
// created and freed only through the structural operations below. Lookups that find nothing
// return null and reads that find nothing leave the caller's variable as it was: callers
// decide what a missing value means.
class HexialValue
{
public:
    static constexpr const char* UnnamedText = "(Unnamed)";

    static int kindFromTypeName(const char* tag);
    // As kindFromTypeName, and the tag as a literal where it is one of the kinds' (else null).
    static int kindFromTypeName(std::string_view tag, const char*& literal);

    bool setKind(int kind);
    bool setTypeName(const char* tag);
    // Stores the tag without touching the kind, as the stream writers label their groups.
    void storeTypeName(const char* tag);
    void setName(const char* newName);

    bool isContainer() const { return kind == HexialObject || kind == HexialArray; }
    bool hasChildren() const { return isContainer() && firstChild != nullptr; }

    int getKind() const { return kind; }
    const HexialText& getName() const { return name; }
    const HexialText& getTypeName() const { return typeName; }
    const HexialText& getText() const { return text; }
    // The number as an int or a float, converted when the value holds the other kind: a
    // Float reads as an int truncated towards zero (NaN as 0, beyond the range as its end),
    // every other kind's number as the float nearest to it.
    int32_t getInteger() const;
    float getFloat() const;
    // The 4-byte value slot as it is stored, whatever the kind.
    uint32_t getBits() const { return bits; }
    bool isAttribute() const { return attribute; }

    HexialValue* getNext() const { return next; }
    HexialValue* getPrevious() const { return previous; }
    HexialValue* getParent() const { return parent; }
    HexialValue* getFirstChild() const { return firstChild; }
    HexialValue* getFirstAttribute() const { return firstAttribute; }
    HexialDataMap* getDataMap() const { return dataMap; }

    // Lookups compare whole texts, case-sensitively, and return the first match.
    static HexialValue* findByName(HexialValue* start, const char* name);
    static HexialValue* findByTypeName(HexialValue* start, const char* tag);
    HexialValue* findAttribute(const char* name) const { return findByName(firstAttribute, name); }
    HexialValue* findChild(const char* name) const;
    HexialValue* findChildByTypeName(const char* tag) const;

    // Typed reads convert a number stored in the other kind (see getInteger and getFloat);
    // unsigned reads an Integer by its bits, and bool is true for any number but 0.
    template <HexialReadable T> static bool getAttribute(const HexialValue* value, const char* name, T& out)
    {
        const HexialValue* found = value ? value->findAttribute(name) : nullptr;
        if (!found)
            return false;
        found->readContent(out);
        return true;
    }
    template <HexialReadable T> static bool getNamed(const HexialValue* start, const char* name, T& out)
    {
        const HexialValue* found = findByName(const_cast<HexialValue*>(start), name);
        if (!found)
            return false;
        found->readContent(out);
        return true;
    }
    // Reads the value at the cursor and steps the cursor on. A null cursor (the data holds
    // fewer values than are read) leaves the variable unchanged, is reported, and gives false.
    template <HexialReadable T> static bool readNext(HexialValue*& cursor, T& out)
    {
        if (!cursor)
        {
            reportNullCursor("Hx::HexialValue::readNext");
            return false;
        }
        cursor->readContent(out);
        cursor = cursor->next;
        return true;
    }

    // The element forms of vectors and matrices: `count` floats from the children in order,
    // all or none. A value that is no container, or holds fewer children, leaves `out` as it
    // was, is reported once (naming `function`), and gives false.
    static bool readFloats(const HexialValue* container, float* out, int count, const char* function);
    // Makes the value an Array (an Object stays an Object; an attribute holds no children and
    // gives false) whose first `count` children hold the floats, each tagged "Float".
    // Children it already has are overwritten in order; missing ones are appended.
    bool writeFloats(const float* values, int count);

    bool setBoolean(bool content);
    bool setInteger(int content);
    bool setFloat(float content);
    bool setString(const std::string& content);
    bool setString(const String& content);

    // As the set operations, then the name and the tag are replaced by the arguments that
    // are not null (the kind stays the content's).
    bool assignBoolean(bool content, const char* newName, const char* newTypeName);
    bool assignDouble(double content, const char* newName, const char* newTypeName);
    bool assignFloat(float content, const char* newName, const char* newTypeName);
    bool assignInteger(int content, const char* newName, const char* newTypeName);
    bool assignUnsigned(unsigned content, const char* newName, const char* newTypeName);
    bool assignString(const std::string& content, const char* newName, const char* newTypeName);
    bool assignString(const String& content, const char* newName, const char* newTypeName);

    // Assigns at the cursor, then inserts a value of the same kind after it and moves there.
    static bool writeNext(HexialValue*& cursor, bool content, const char* newName);
    static bool writeNext(HexialValue*& cursor, float content, const char* newName);
    static bool writeNext(HexialValue*& cursor, int content, const char* newName);
    static bool writeNext(HexialValue*& cursor, const std::string& content, const char* newName);

    HexialValue* prependChild(int newKind);
    HexialValue* appendChild(int newKind);
    HexialValue* insertAfter(int newKind);
    // Attributes are plain values: an attribute has none of its own (null).
    HexialValue* addFirstAttribute(int newKind);
    HexialValue* appendAttribute(int newKind);
    HexialValue* appendChildOfType(const char* tag);
    HexialValue* prependChildOfType(const char* tag);
    HexialValue* insertAfterOfType(const char* tag);

    // Unlinks and frees this value; a container's children take its place. `this` is gone after.
    void remove();
    // Frees the value, its following siblings, and everything below and on them. The caller
    // clears the link that led to the chain.
    static void freeChain(HexialValue* value);
    void removeAttributes();
    void clearChildren();
    // remove for an attribute, freeChain otherwise.
    void destroy();

    // Prints the value and its following siblings at the given depth in the XML form, each
    // with its descendants. Returns the number of characters printed.
    static int printXml(PrintFunction print, void* context, const HexialValue* value, int depth);

private:
    friend class HexialDataMap;

    HexialValue() = default;
    // A value read from XML, made with its content at once rather than filled in after.
    // The texts refer to characters the map keeps.
    HexialValue(HexialDataMap* map, int newKind, uint32_t newBits, HexialText newName, HexialText newText,
                HexialText newTypeName, bool isAttribute)
        : dataMap(map), name(std::move(newName)), text(std::move(newText)), typeName(std::move(newTypeName)),
          kind(newKind), bits(newBits), attribute(isAttribute)
    {
    }
    ~HexialValue() = default;
    HexialValue(const HexialValue&) = delete;
    HexialValue& operator=(const HexialValue&) = delete;

    // A new value in the map's storage, and the end of one.
    static HexialValue* create(HexialDataMap* map);
    void release();
    HexialValue* makeSibling(int newKind, bool asAttribute);
    void linkAfter(HexialValue* value);
    void freeAttributes();
    static void reportNullCursor(const char* function);
    // A copy of the text into one of this value's texts: a block of the map's store, or for a
    // long text a heap block of its own, which the map learns of.
    void storeText(HexialText& field, std::string_view content);
    void referToLiteral(HexialText& field, const char* literal);
    // The map's copy of a text read from a file into one of this value's texts.
    void readText(HexialText& field, std::string_view content);
    float storedFloat() const;

    void readContent(bool& out) const { out = kind == HexialFloat ? storedFloat() != 0.0f : bits != 0; }
    void readContent(double& out) const { out = getFloat(); }
    void readContent(float& out) const { out = getFloat(); }
    void readContent(int& out) const { out = getInteger(); }
    void readContent(unsigned& out) const;
    void readContent(std::string& out) const { out = std::string_view(text); }
    void readContent(String& out) const;

    // The links first and the small fields last, so that a value fills few cache lines: a
    // large file's read makes hundreds of thousands.
    HexialValue* next = nullptr;
    HexialValue* previous = nullptr;
    HexialValue* parent = nullptr;
    HexialValue* firstChild = nullptr;
    // Kept with firstChild so that appending never walks the list: writers append every
    // child, and a save may hold a list of any length.
    HexialValue* lastChild = nullptr;
    HexialValue* firstAttribute = nullptr;
    HexialDataMap* dataMap = nullptr;
    HexialText name = HexialText::referTo(UnnamedText, std::string_view(UnnamedText).size());
    HexialText text;
    HexialText typeName;
    int kind = HexialNull;
    // The 4-byte value slot: a Boolean or Integer number or Float bits. A container keeps
    // its first child in firstChild and 0 here.
    uint32_t bits = 0;
    bool attribute = false;
};

} // namespace Hx
