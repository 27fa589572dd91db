/*
 * Deletes the owner's tweak bar by name; a second call finds none.
 */
#include "devtools/TweakBarAutoCloser.h"

#include "devtools/TweakBar.h"

namespace Vo
{

TweakBarAutoCloser::~TweakBarAutoCloser()
{
    TweakBar::DeleteObjectBar(owner);
}

void TweakBarAutoCloser::VDeactivate()
{
    TweakBar::DeleteObjectBar(owner);
}

} // namespace Vo
