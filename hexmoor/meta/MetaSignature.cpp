/*
 * Builds the readable text of a signature from the names of its meta types.
 */
#include "hexmoor/meta/MetaSignature.h"

#include "hexmoor/meta/MetaType.h"

#include <string>

namespace Hx
{

String MetaSignature::ToString() const
{
    static const String badSignature("Bad function signature.  This should never happen.  Contact Orlan.");
    // These checks guard the reads below: the loop indexes argumentTypes up to argumentCount, so
    // that array may be null only when the count is 0.
    if (argumentCount < 0 || argumentCount > 5 || !resultType || (argumentCount > 0 && !argumentTypes))
        return badSignature;
    std::string arguments;
    for (int i = 0; i < argumentCount; ++i)
    {
        if (i > 0)
            arguments += ", ";
        // A null entry prints as "void" instead of being dereferenced.
        arguments += argumentTypes[i] ? argumentTypes[i]->GetName() : "void";
    }
    if (argumentCount == 0)
        arguments = "void";
    std::string text = resultType->GetName();
    text += classType ? std::string(" ") + classType->GetName() + "::(*) (" : std::string(" (*) (");
    text += arguments + ")";
    return String(text);
}

} // namespace Hx
