#pragma once

// The drag image of in-process drags: the object behind CLSID_DragDropHelper. A drag source gives
// it a bitmap for its data object; drop targets move it with the pointer while the drag runs.
#include "platform/com/ShellDragImage.h"

namespace platform {

// A new helper object with one reference, answering IDragSourceHelper and IDropTargetHelper.
IUnknown* CreateDragDropHelper();
// The drag of this data object is over: its image goes.
void EndDragImage(IDataObject* data);

}
