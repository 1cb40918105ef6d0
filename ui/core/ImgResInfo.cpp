#include "ui/core/ImgResInfo.h"

namespace DUI {

ImgResInfo::~ImgResInfo() { delete image; }

}
