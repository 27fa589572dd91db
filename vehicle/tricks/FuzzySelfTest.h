#pragma once

namespace Hx::Fuzzy
{

// The start-up check of the fuzzy sets: the default triangle and grade, their intersection
// and union at 0 to 9, on standard output and in the log.
void RunSelfTest();

} // namespace Hx::Fuzzy
