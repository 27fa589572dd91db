#pragma once

namespace Vo
{

// A completed trick: how often each of its eight parts was done, the trick's id (a hash
// of its title) and its flags.
class Trick
{
public:
    static constexpr int PartCount = 8;

    Trick() = default;
    explicit Trick(int trickId) : id(trickId) {}
    virtual ~Trick() = default;
    Trick(const Trick&) = default;
    Trick& operator=(const Trick&) = default;

    // Two tricks are the same trick when every part count matches.
    virtual bool Equals(const Trick& other) const;

    int parts[PartCount] = {};
    int id = 0;
    unsigned char flags = 0;
};

} // namespace Vo
