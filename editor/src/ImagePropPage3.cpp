/*
 * Builds a CRegionPage from the IDD_RECORD_MULTI template, set to CBitmapCtrl::MultiItems.
 */
#include "editor/ImagePropPage3.h"

#include "resources/ResourceIds.h"

IMPLEMENT_DYNAMIC(CImagePropPage3, CRegionPage)

CImagePropPage3::CImagePropPage3()
    : CRegionPage(IDD_RECORD_MULTI, CBitmapCtrl::MultiItems)
{ }
