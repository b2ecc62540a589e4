/*
 * Builds a CRegionPage from the IDD_RECORD_MAP template, set to CBitmapCtrl::MapItems.
 */
#include "editor/ImagePropPage4.h"

#include "resources/ResourceIds.h"

IMPLEMENT_DYNAMIC(CImagePropPage4, CRegionPage)

CImagePropPage4::CImagePropPage4()
    : CRegionPage(IDD_RECORD_MAP, CBitmapCtrl::MapItems)
{ }
