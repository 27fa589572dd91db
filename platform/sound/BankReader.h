#pragma once
#include "platform/sound/Bank.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <unordered_set>

class TiXmlElement;

namespace Snd
{

// Reads a bank file of ours (BANK-FORMAT.md). A bank is outside input: anything it does not
// say exactly right (XML, an unknown element or attribute value, a missing name, a number
// out of range, one id given twice) rejects the whole bank with "file(row,column): why".
class BankReader
{
public:
    // False with the reason in `error` when the text is not a good bank.
    static bool Read(const char* text, size_t size, const std::string& fileName, Bank& bank,
                     std::string& error);

private:
    BankReader(const std::string& fileName, std::string& error) : fileName(fileName), error(error) {}

    bool ReadBank(const TiXmlElement& root, Bank& bank);
    bool ReadNamed(const TiXmlElement& element, Bank::Named& named, bool explicitId);
    bool ReadBus(const TiXmlElement& element, Bank& bank);
    bool ReadParameter(const TiXmlElement& element, Bank& bank);
    bool ReadCurve(const TiXmlElement& element, Bank::Curve& curve);
    bool ReadStateGroup(const TiXmlElement& element, Bank& bank);
    bool ReadReverb(const TiXmlElement& element, Bank& bank);
    bool ReadSound(const TiXmlElement& element, Bank& bank);
    bool ReadContainer(const TiXmlElement& element, bool random, Bank& bank);
    bool ReadEvent(const TiXmlElement& element, Bank& bank);
    bool ReadAction(const TiXmlElement& element, Bank::Action& action);
    bool ReadTrack(const TiXmlElement& element, Bank& bank);

    // Every attribute of the element is one of `allowed`; the first other one is reported.
    bool KnownAttributes(const TiXmlElement& element, std::initializer_list<const char*> allowed);
    // Optional attributes keep `value` when absent; a present one must be well formed and
    // within [low, high].
    bool Number(const TiXmlElement& element, const char* attribute, float low, float high, float& value);
    bool Integer(const TiXmlElement& element, const char* attribute, int low, int high, int& value);
    bool Flag(const TiXmlElement& element, const char* attribute, bool& value);
    // A reference to a named object: the hash of the name; `required` makes absence a fault.
    bool Reference(const TiXmlElement& element, const char* attribute, bool required, uint32_t& id);
    bool Text(const TiXmlElement& element, const char* attribute, std::string& value);
    bool Fail(const TiXmlElement& element, const std::string& why);
    // Each kind of object gives an id (and a name) once in a bank.
    bool Unique(const TiXmlElement& element, std::unordered_set<uint32_t>& ids, const Bank::Named& named);

    const std::string& fileName;
    std::string& error;
    std::unordered_set<uint32_t> busIds;
    std::unordered_set<uint32_t> parameterIds;
    std::unordered_set<uint32_t> groupIds;
    std::unordered_set<uint32_t> reverbIds;
    std::unordered_set<uint32_t> playableIds; // sounds and containers, which actions name alike
    std::unordered_set<uint32_t> eventIds;
    std::unordered_set<uint32_t> trackIds;
};

} // namespace Snd
