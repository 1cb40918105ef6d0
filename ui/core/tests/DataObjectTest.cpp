/*
 * Checks the objects that carry data through the clipboard and drag and drop: a data object, its
 * format enumerator and a drop source. Media go in through SetData, are asked for with
 * QueryGetData, copied out by GetData and listed by EnumFormatEtc. The data object and the drop
 * source start without a reference, so tests call AddRef right after new and expect the last
 * Release to return 0. The last argument of SetData settles ownership: TRUE hands the medium to
 * the object, FALSE leaves it with the caller.
 */
#include "platform/com/GlobalMemory.h"
#include "platform/window/Clipboard.h"
#include "ui/core/CEnumFormatEtc.h"
#include "ui/core/CIDataObject.h"
#include "ui/core/CIDropSource.h"
#include "ui/core/tests/DataObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using DUI::CEnumFormatEtc;
using DUI::CIDataObject;
using DUI::CIDropSource;

using dataobjecttest::Block;
using dataobjecttest::Format;

std::string Read(HGLOBAL memory)
{
    const char* data = static_cast<const char*>(GlobalLock(memory));
    // The length comes from the block's size and not from a terminator, so comparing the result
    // also checks the size of a copy.
    std::string bytes(data, GlobalSize(memory));
    GlobalUnlock(memory);
    return bytes;
}

// An interface whose releases are counted, as a medium's release object.
class CountingUnknown : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return static_cast<ULONG>(++count); }
    // Only counts and never deletes, so the object can live on the test's stack and be inspected
    // after its last release.
    ULONG Release() override { return static_cast<ULONG>(--count); }
    int count = 1;
};

TEST(DataObjectTest, QueryGetDataIsDecidedByTheLastStoredFormat)
{
    auto* object = new CIDataObject(nullptr);
    object->AddRef();
    FORMATETC bitmap = Format(CF_BITMAP, TYMED_GDI);
    STGMEDIUM empty {};
    empty.tymed = TYMED_GDI;
    ASSERT_EQ(object->SetData(&bitmap, &empty, TRUE), S_OK);
    FORMATETC dib = Format(CF_DIB, TYMED_HGLOBAL);
    STGMEDIUM memory {};
    memory.tymed = TYMED_HGLOBAL;
    memory.hGlobal = Block("dib");
    // The block now belongs to the object, so the test does not free it.
    ASSERT_EQ(object->SetData(&dib, &memory, TRUE), S_OK);

    struct Case {
        FORMATETC wanted;
        HRESULT expected;
    };
    FORMATETC wrongAspect = Format(CF_BITMAP, TYMED_GDI);
    wrongAspect.dwAspect = 4;
    // Both stored formats are found, but a failure is explained by comparison with the last one,
    // the DIB in global memory. Text as a stream differs from it in medium and format and reports
    // the medium; the bitmap with aspect 4 differs in aspect and medium and reports the aspect.
    // The order is therefore aspect, medium, format.
    const Case cases[] = {
        { Format(CF_BITMAP, TYMED_GDI), S_OK },
        { Format(CF_DIB, TYMED_HGLOBAL), S_OK },
        { Format(CF_TEXT, TYMED_HGLOBAL), DV_E_CLIPFORMAT },
        { Format(CF_TEXT, TYMED_ISTREAM), DV_E_TYMED },
        { wrongAspect, DV_E_DVASPECT },
    };
    for (const Case& c : cases) {
        FORMATETC wanted = c.wanted;
        EXPECT_EQ(object->QueryGetData(&wanted), c.expected) << wanted.cfFormat << "/" << wanted.tymed;
    }
    EXPECT_EQ(object->QueryGetData(nullptr), E_INVALIDARG);
    EXPECT_EQ(object->Release(), 0u);
}

TEST(DataObjectTest, GetDataHandsOutCopiesAndTheObjectFreesItsOwnMedia)
{
    auto* object = new CIDataObject(nullptr);
    object->AddRef();
    FORMATETC dib = Format(CF_DIB, TYMED_HGLOBAL);
    STGMEDIUM given {};
    given.tymed = TYMED_HGLOBAL;
    given.hGlobal = Block("pixels");
    // Without release the object keeps a copy and the caller still owns its block.
    ASSERT_EQ(object->SetData(&dib, &given, FALSE), S_OK);
    EXPECT_EQ(Read(given.hGlobal), "pixels");
    // Freed before GetData is called, so the bytes read later can only come from the object's own
    // copy.
    ReleaseStgMedium(&given);

    // The wanted medium is a set of flags: one match is enough, and the result names the single
    // kind delivered.
    FORMATETC wanted = Format(CF_DIB, TYMED_HGLOBAL | TYMED_ISTREAM);
    STGMEDIUM out {};
    ASSERT_EQ(object->GetData(&wanted, &out), S_OK);
    EXPECT_EQ(out.tymed, TYMED_HGLOBAL);
    EXPECT_EQ(Read(out.hGlobal), "pixels");
    ReleaseStgMedium(&out);
    FORMATETC missing = Format(CF_HDROP, TYMED_HGLOBAL);
    EXPECT_EQ(object->GetData(&missing, &out), DV_E_FORMATETC);
    EXPECT_EQ(object->GetData(nullptr, &out), E_INVALIDARG);
    EXPECT_EQ(object->SetData(&dib, nullptr, TRUE), E_INVALIDARG);
    EXPECT_EQ(object->Release(), 0u);
}

TEST(DataObjectTest, CopiesOwnTheirDataWhateverTheSourcesReleaseObject)
{
    CountingUnknown owner;
    auto* object = new CIDataObject(nullptr);
    object->AddRef();
    FORMATETC dib = Format(CF_DIB, TYMED_HGLOBAL);
    STGMEDIUM given {};
    given.tymed = TYMED_HGLOBAL;
    given.hGlobal = Block("x");
    given.pUnkForRelease = &owner;
    ASSERT_EQ(object->SetData(&dib, &given, FALSE), S_OK);
    STGMEDIUM out {};
    ASSERT_EQ(object->GetData(&dib, &out), S_OK);
    // Without a release object, ReleaseStgMedium frees the copied block itself, and the source's
    // owner is neither referenced nor released.
    EXPECT_EQ(out.pUnkForRelease, nullptr);
    EXPECT_EQ(owner.count, 1);
    // Releasing the copies frees them; the sanitizer's leak check sees the rest.
    ReleaseStgMedium(&out);
    EXPECT_EQ(object->Release(), 0u);
    // With a release object set, ReleaseStgMedium calls its Release and leaves the block alone.
    // The handle is saved first so that the test can free the block afterwards.
    HGLOBAL callers = given.hGlobal;
    ReleaseStgMedium(&given);
    EXPECT_EQ(owner.count, 0);
    GlobalFree(callers);
}

TEST(DataObjectTest, UnsupportedOperationsAnswerAsTheInterfaceSays)
{
    auto* object = new CIDataObject(nullptr);
    object->AddRef();
    FORMATETC format = Format(CF_DIB, TYMED_HGLOBAL);
    FORMATETC out {};
    EXPECT_EQ(object->GetCanonicalFormatEtc(&format, &out), DATA_S_SAMEFORMATETC);
    EXPECT_EQ(object->GetCanonicalFormatEtc(&format, nullptr), E_INVALIDARG);
    EXPECT_EQ(object->GetDataHere(&format, nullptr), E_NOTIMPL);
    EXPECT_EQ(object->DAdvise(&format, 0, nullptr, nullptr), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(object->EnumDAdvise(nullptr), OLE_E_ADVISENOTSUPPORTED);
    EXPECT_EQ(object->DUnadvise(0), E_NOTIMPL);
    // Starts as a non-null dummy, to show that the refused call sets the pointer to null.
    IEnumFORMATETC* formats = reinterpret_cast<IEnumFORMATETC*>(1);
    EXPECT_EQ(object->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
    EXPECT_EQ(formats, nullptr);
    EXPECT_EQ(object->EnumFormatEtc(DATADIR_GET, nullptr), E_POINTER);
    void* unknown = nullptr;
    EXPECT_EQ(object->QueryInterface(IID_IDataObject, &unknown), S_OK);
    EXPECT_EQ(unknown, static_cast<IDataObject*>(object));
    EXPECT_EQ(object->QueryInterface(IID_IStream, &unknown), E_NOINTERFACE);
    EXPECT_EQ(unknown, nullptr);
    // The successful QueryInterface added a second reference and the failed one added none, so two
    // releases are due.
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

TEST(DataObjectTest, EnumeratorWalksCopiesOfTheStoredFormats)
{
    auto* object = new CIDataObject(nullptr);
    object->AddRef();
    for (CLIPFORMAT format : { CF_BITMAP, CF_DIB, CF_ENHMETAFILE }) {
        FORMATETC record = Format(format, TYMED_HGLOBAL);
        // An empty medium is enough here, as the enumerator deals only in formats.
        STGMEDIUM medium {};
        object->SetData(&record, &medium, TRUE);
    }
    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(object->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
    EXPECT_EQ(object->Release(), 0u); // the enumerator holds copies, not the object

    FORMATETC out[5] {};
    ULONG fetched = 9;
    // Asking for more than one format without a place for the count is refused. Neither this call
    // nor the Skip after it moves the position, since the next fetch still begins with CF_BITMAP.
    EXPECT_EQ(formats->Next(2, out, nullptr), S_FALSE);
    EXPECT_EQ(formats->Skip(3), S_FALSE);
    // Five are asked for and three exist, so the call fills three, reports that number and returns
    // S_FALSE.
    EXPECT_EQ(formats->Next(5, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 3u);
    EXPECT_EQ(out[0].cfFormat, CF_BITMAP);
    EXPECT_EQ(out[2].cfFormat, CF_ENHMETAFILE);
    EXPECT_EQ(formats->Next(1, out, nullptr), S_FALSE);
    EXPECT_EQ(formats->Reset(), S_OK);
    EXPECT_EQ(formats->Skip(1), S_OK);
    IEnumFORMATETC* clone = nullptr;
    ASSERT_EQ(formats->Clone(&clone), S_OK);
    EXPECT_EQ(formats->Clone(nullptr), E_POINTER);
    // The clone starts at the position of its source, after the skipped CF_BITMAP. It yields
    // CF_DIB, and the request for two more then finds only one.
    EXPECT_EQ(clone->Next(1, out, nullptr), S_OK);
    EXPECT_EQ(out[0].cfFormat, CF_DIB);
    EXPECT_EQ(clone->Next(2, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);
    EXPECT_EQ(clone->Release(), 0u);
    EXPECT_EQ(formats->Release(), 0u);
}

TEST(DataObjectTest, DropSourceFollowsTheButtonsAndEscape)
{
    struct Case {
        BOOL escape;
        DWORD keys;
        HRESULT expected;
        bool dropped;
    };
    // Escape wins even with the left button (0x1) down. The drag goes on while the left or right
    // (0x2) button is held; with only Control (0x8) or nothing held, it ends in a drop.
    const Case cases[] = {
        { TRUE, 0x1, DRAGDROP_S_CANCEL, false },
        { FALSE, 0x1, S_OK, false },
        { FALSE, 0x2, S_OK, false },
        { FALSE, 0x8, DRAGDROP_S_DROP, true },
        { FALSE, 0x0, DRAGDROP_S_DROP, true },
    };
    for (const Case& c : cases) {
        // A new source for each case, so a drop noted in one cannot show up in the next.
        auto* source = new CIDropSource;
        source->AddRef();
        EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.expected) << c.keys;
        EXPECT_EQ(source->IsDropped(), c.dropped);
        EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
        EXPECT_EQ(source->Release(), 0u);
    }
}

}
