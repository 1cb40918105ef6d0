#include "ui/core/ImgResInfo.h"

namespace DUI {

// The image belongs to the store and its holders, never to the cache entry.
ImgResInfo::~ImgResInfo() = default;

}
