/*
 * Registers two window messages whose numbers the system assigns at run time.
 */
#include "editor/EditorMessages.h"

const UINT WM_IMAGEDATA_CHANGED = ::RegisterWindowMessageA("WM_IMAGEDATA_CHANGED_431");
const UINT WM_SHOWIMGPROP = ::RegisterWindowMessageA("WM_SHOWIMGPROP_231");
