/*
 * Logs the combined degrees of a default triangle and grade for reading by eye; nothing is
 * compared or reported as failed. At 4 the triangle gives 0.6 and the grade 0.75, so the
 * intersection logs 0.60 and the union 0.75.
 */
#include "vehicle/tricks/FuzzySelfTest.h"

#include "hexmoor/core/Debug.h"
#include "vehicle/tricks/FuzzySetGradeMembership.h"
#include "vehicle/tricks/FuzzySetIntersection.h"
#include "vehicle/tricks/FuzzySetTriangleMembership.h"
#include "vehicle/tricks/FuzzySetUnion.h"

namespace Hx::Fuzzy
{

void RunSelfTest()
{
    const FuzzySetTriangleMembership a;
    const FuzzySetGradeMembership b;
    // The combined sets keep these addresses, so a and b must outlive them.
    const FuzzySetIntersection both(&a, &b);
    const FuzzySetUnion either(&a, &b);
    for (int i = 0; i < 10; ++i)
    {
        const float x = static_cast<float>(i);
        const double x2 = x;
        Debug::Log(__FILE__, __LINE__, __func__, "a isect b at %0.2f is %0.2f", x2,
                   static_cast<double>(both.Membership(x)));
        Debug::Log(__FILE__, __LINE__, __func__, "a union b at %0.2f is %0.2f", x2,
                   static_cast<double>(either.Membership(x)));
    }
}

} // namespace Hx::Fuzzy
