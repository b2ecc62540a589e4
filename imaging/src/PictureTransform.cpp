#include "imaging/Picture.h"

// The shape every transform shares: the result is built in a temporary picture that takes
// this picture's information, depth, type, palette and (when present) an alpha channel,
// and is moved in with Transfer at the end, so a failure leaves this picture unchanged.

bool CPicture::BuildTransformTarget(CPicture& target, DWORD width, DWORD height) const
{
    target.CopyInfo(*this);
    if (target.Create(width, height, GetBpp(), GetType()) == nullptr)
        return false;
    target.SetPalette(GetPalette(), 256);
    if (m_alpha != nullptr) {
        target.AlphaCreate();
        if (!target.AlphaIsValid())
            return false;
    }
    return true;
}

void CPicture::FinishTransform(CPicture& result, CPicture* dest)
{
    if (dest != nullptr)
        dest->Transfer(result);
    else
        Transfer(result);
}
