// The scripted dialogs are header-only; this file gives the support library a
// translation unit of its own.
#include "ui/support/ScriptedDialogs.h"
