#pragma once

// The Multi page: the record's multi items, regions with a text, a colour and a page number.

#include "editor/RegionPage.h"

class CImagePropPage3 : public CRegionPage {
    DECLARE_DYNAMIC(CImagePropPage3)
public:
    CImagePropPage3();
};
