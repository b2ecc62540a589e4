/*
 * Puts the class library's array interface, with its signed indexes, on top of a std::vector.
 * Access by index, by name or by brackets, goes through one check that throws before the vector is
 * touched. The named arrays only fix the element and argument types, and the typed pointer array
 * adds casts over one of them. Anything that changes the size can move the elements, so references
 * and GetData pointers must not be kept across it.
 */
#pragma once

// The class library's arrays: indexed, growable, of values (CArray) or of pointers the
// array does not own (CPtrArray, CTypedPtrArray). An index outside the array throws
// CInvalidArgException instead of reaching memory that is not the array's.

#include "platform/afx/CString.h"
#include "platform/afx/Exceptions.h"

#include <vector>

// TYPE is what is stored and ARG_TYPE is how an element is passed in; they may differ as long as
// one converts to the other. TYPE needs a default value, because growing fills new places with it.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    // Gives -1 for an empty array, so a loop up to and including it does not run.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    BOOL IsEmpty() const { return m_items.empty(); }
    // `growBy` is the allocation step of the class library; the vector chooses its own.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        if (newSize < 0)
            AfxThrowInvalidArgException();
        // New places get the default value, 0 or null for numbers and pointers; shrinking destroys
        // the elements at the end.
        m_items.resize(static_cast<size_t>(newSize));
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    // The memory is normally kept for reuse; FreeExtra afterwards asks for its release.
    void RemoveAll() { m_items.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return m_items[checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return m_items[checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_items[checked(index)] = element; }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }

    // Setting index 5 in an array of 2 makes the size 6, with places 2 to 4 at their default
    // value.
    void SetAtGrow(INT_PTR index, ARG_TYPE element)
    {
        if (index < 0)
            AfxThrowInvalidArgException();
        if (index >= GetSize())
            m_items.resize(static_cast<size_t>(index) + 1);
        m_items[static_cast<size_t>(index)] = element;
    }
    INT_PTR Add(ARG_TYPE element)
    {
        m_items.push_back(element);
        return GetUpperBound();
    }
    INT_PTR Append(const CArray& other)
    {
        const INT_PTR first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other)
    {
        if (&other != this)
            m_items = other.m_items;
    }
    // An index past the end first fills the gap with default values: inserting one element at 5 in
    // an array of 2 gives a size of 6.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        if (index < 0 || count < 0)
            AfxThrowInvalidArgException();
        if (index > GetSize())
            m_items.resize(static_cast<size_t>(index));
        const TYPE copy = element; // the element may live in this array
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), copy);
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        // A range that runs past the end is refused whole, not trimmed: 3 elements from index 4 of
        // 6 throws and removes nothing.
        if (index < 0 || count < 0 || index + count > GetSize())
            AfxThrowInvalidArgException();
        m_items.erase(m_items.begin() + index, m_items.begin() + index + count);
    }

private:
    size_t checked(INT_PTR index) const
    {
        // Tested while still signed, since -1 would turn into a huge size_t.
        if (index < 0 || index >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<size_t>(index);
    }

    std::vector<TYPE> m_items;
};

class CPtrArray : public CArray<void*, void*> { };
class CObArray : public CArray<CObject*, CObject*> { };
class CUIntArray : public CArray<UINT, UINT> { };
class CDWordArray : public CArray<DWORD, DWORD> { };
class CByteArray : public CArray<BYTE, BYTE> { };
// Elements are passed in as character pointers and stored as CString objects.
class CStringArray : public CArray<CString, LPCTSTR> { };

// A pointer array whose elements are of one pointer type.
template <class BASE_CLASS, class TYPE> class CTypedPtrArray : public BASE_CLASS {
public:
    // The cast is not checked at run time. These methods hide the base's and do not override them,
    // so code that holds the array as its base can still store pointers of another type.
    TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
    // Casts the slot itself, not a copy of its pointer, so that assigning to the result changes
    // the array.
    TYPE& ElementAt(INT_PTR index) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(index)); }
    void SetAt(INT_PTR index, TYPE element) { BASE_CLASS::SetAt(index, element); }
    void SetAtGrow(INT_PTR index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
    INT_PTR Add(TYPE element) { return BASE_CLASS::Add(element); }
    void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1)
    {
        BASE_CLASS::InsertAt(index, element, count);
    }
    TYPE operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return ElementAt(index); }
};
