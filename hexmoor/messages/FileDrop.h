#pragma once
#include "hexmoor/messages/IMessage.h"

#include <string>

namespace Hx
{

// A file dropped on the window. Kinds: 0 txt, 1 xml, 2 hie, 3 lua, 4 fbx, 5 bin, 6 obj,
// 7 png, 8 anything else.
class FileDrop : public IMessage
{
public:
    static constexpr int Id = 10;
    static constexpr int OtherKind = 8;

    FileDrop() : IMessage(Id) {}
    explicit FileDrop(std::string droppedPath);

    // The kind of the text after the path's last '.', compared with its letter case; 8
    // without a '.' or when the '.' begins the file's name.
    static int KindOfPath(const std::string& path);

    // The path without its folders and extension.
    std::string GetBaseName() const;

    std::string path;
    int kind = OtherKind;
};

} // namespace Hx
