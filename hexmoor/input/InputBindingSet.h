#pragma once
#include <string>
#include <vector>

namespace Hx
{

// The digital actions a level bound, so that it can clear them again when it leaves.
class InputBindingSet
{
public:
    ~InputBindingSet();

    void BindDigital(const std::string& name, int code);
    // Clears every remembered action while the input system exists, then forgets them.
    void UnbindAll();

private:
    std::vector<std::string> names;
};

} // namespace Hx
