#pragma once

// The Map page: the record's map items, regions with a text and a colour.

#include "editor/RegionPage.h"

class CImagePropPage4 : public CRegionPage {
    DECLARE_DYNAMIC(CImagePropPage4)
public:
    CImagePropPage4();
};
