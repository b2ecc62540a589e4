#pragma once

// An off-screen paint target for one rectangle of a context: drawing goes to a memory bitmap
// in the rectangle's own coordinates and is copied to the target once, when the object goes.

#include "platform/afx/DC.h"
#include "platform/afx/GdiObjects.h"

class CBufferDC : public CDC {
public:
    // An empty rectangle stands for the target's clip box.
    CBufferDC(CDC* target, const RECT& rect);
    ~CBufferDC() override;
    CBufferDC(const CBufferDC&) = delete;
    CBufferDC& operator=(const CBufferDC&) = delete;

private:
    CDC* m_target = nullptr;
    RECT m_rect{};
    CBitmap m_bitmap;
    HGDIOBJ m_oldBitmap = nullptr;
};
