/*
 * Decodes a GIF held in memory into a list of full-screen frames with their delays. DecodeGif
 * opens the stream through a reader callback and hands it to a composer, which walks the records
 * in file order: a control extension stores values that the next image consumes, and each image is
 * painted onto one persistent canvas that is then copied out. Because later frames build on
 * earlier pixels, frames cannot be decoded singly or out of order. A failure drops the frames
 * gathered so far.
 */
#include "platform/gdi/ImageDecoder.h"

#include <algorithm>
#include <cstring>
#include <gif_lib.h>

namespace platform {

namespace {

    struct MemoryReader {
        const BYTE* data;
        std::size_t size;
        std::size_t position = 0;
    };

    int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count)
    {
        auto* reader = static_cast<MemoryReader*>(gif->UserData);
        // position never exceeds size, so the subtraction cannot wrap; at the end of the data the
        // short count, down to 0, is what tells the library that the input has run out.
        const std::size_t available = reader->size - reader->position;
        const std::size_t taken = std::min<std::size_t>(available, count > 0 ? count : 0);
        std::memcpy(buffer, reader->data + reader->position, taken);
        reader->position += taken;
        return static_cast<int>(taken);
    }

    struct GifCloser {
        void operator()(GifFileType* gif) const
        {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    };

    // Composes the frames of an animation on its logical screen, as a viewer shows them.
    class GifComposer {
    public:
        GifComposer(GifFileType* gif, DecodedImage& image)
            : m_gif(gif)
            , m_image(image)
        {
        }

        DecodeResult Run()
        {
            // A side of zero or less is a broken file, while a positive but excessive one is
            // TooLarge; both are settled before the canvas is allocated.
            if (!ImageSizeAllowed(m_gif->SWidth, m_gif->SHeight))
                return m_gif->SWidth <= 0 || m_gif->SHeight <= 0 ? DecodeResult::Corrupt : DecodeResult::TooLarge;
            m_canvas = Surface::Create(m_gif->SWidth, m_gif->SHeight);
            if (!m_canvas)
                return DecodeResult::TooLarge;
            GifRecordType record = UNDEFINED_RECORD_TYPE;
            // Only the terminator record ends the loop with success, so a file cut off after some
            // good frames still fails as Corrupt.
            do {
                if (DGifGetRecordType(m_gif, &record) == GIF_ERROR)
                    return DecodeResult::Corrupt;
                DecodeResult result = DecodeResult::Ok;
                if (record == IMAGE_DESC_RECORD_TYPE)
                    result = ReadFrame();
                else if (record == EXTENSION_RECORD_TYPE)
                    result = ReadExtension();
                if (result != DecodeResult::Ok)
                    return result;
            } while (record != TERMINATE_RECORD_TYPE);
            return m_image.frames.empty() ? DecodeResult::Corrupt : DecodeResult::Ok;
        }

    private:
        DecodeResult ReadExtension()
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(m_gif, &code, &block) == GIF_ERROR)
                return DecodeResult::Corrupt;
            // block[0] is the length of the data that follows it; a control block shorter than
            // four bytes is passed over and m_control keeps its values.
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4)
                DGifExtensionToGCB(block[0], block + 1, &m_control);
            // The remaining sub-blocks have to be read up to the null that ends them, or the next
            // record type would be taken from the middle of this extension.
            while (block) {
                if (DGifGetExtensionNext(m_gif, &block) == GIF_ERROR)
                    return DecodeResult::Corrupt;
            }
            return DecodeResult::Ok;
        }

        DecodeResult ReadFrame()
        {
            if (DGifGetImageDesc(m_gif) == GIF_ERROR)
                return DecodeResult::Corrupt;
            const GifImageDesc& desc = m_gif->Image;
            if (!ImageSizeAllowed(desc.Width, desc.Height))
                return desc.Width <= 0 || desc.Height <= 0 ? DecodeResult::Corrupt : DecodeResult::TooLarge;
            // Each stored frame is a whole canvas at four bytes a pixel, whatever the size of its
            // own image. A 1024 by 1024 canvas takes 4 MiB, so 64 frames reach the 256 MiB limit
            // exactly and the 65th is refused.
            const long long frameBytes = 4LL * m_canvas->Width() * m_canvas->Height();
            if (frameBytes * static_cast<long long>(m_image.frames.size() + 1) > kMaxImageBytes)
                return DecodeResult::TooLarge;
            const ColorMapObject* colors = desc.ColorMap ? desc.ColorMap : m_gif->SColorMap;
            if (!colors)
                return DecodeResult::Corrupt;

            std::vector<GifPixelType> raster(static_cast<std::size_t>(desc.Width) * desc.Height);
            // Interlaced rows arrive in four passes but are stored at their final place. With a
            // height of 10 the order is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
            if (desc.Interlace) {
                constexpr int offsets[] = { 0, 4, 2, 1 };
                constexpr int steps[] = { 8, 8, 4, 2 };
                for (int pass = 0; pass < 4; ++pass) {
                    for (int y = offsets[pass]; y < desc.Height; y += steps[pass]) {
                        if (DGifGetLine(m_gif, &raster[static_cast<std::size_t>(y) * desc.Width], desc.Width)
                            == GIF_ERROR)
                            return DecodeResult::Corrupt;
                    }
                }
            } else {
                for (int y = 0; y < desc.Height; ++y) {
                    if (DGifGetLine(m_gif, &raster[static_cast<std::size_t>(y) * desc.Width], desc.Width) == GIF_ERROR)
                        return DecodeResult::Corrupt;
                }
            }

            // The earlier frame's disposal must come before the snapshot: what DISPOSE_PREVIOUS
            // brings back is the canvas as this frame found it, after that clean-up.
            DisposePrevious();
            if (m_control.DisposalMode == DISPOSE_PREVIOUS)
                m_saved = Copy(*m_canvas);
            const int left = std::max(desc.Left, 0);
            const int top = std::max(desc.Top, 0);
            const int right = std::min(desc.Left + desc.Width, m_canvas->Width());
            const int bottom = std::min(desc.Top + desc.Height, m_canvas->Height());
            for (int y = top; y < bottom; ++y) {
                DWORD* row = m_canvas->Row(y);
                const GifPixelType* source = &raster[static_cast<std::size_t>(y - desc.Top) * desc.Width];
                for (int x = left; x < right; ++x) {
                    const int index = source[x - desc.Left];
                    // A skipped pixel keeps what the canvas already shows, which is how a small
                    // frame updates a larger picture. NO_TRANSPARENT_COLOR is negative and so
                    // matches no index.
                    if (index == m_control.TransparentColor || index >= colors->ColorCount)
                        continue;
                    const GifColorType& color = colors->Colors[index];
                    row[x] = 0xFF000000u | (DWORD(color.Red) << 16) | (DWORD(color.Green) << 8) | color.Blue;
                }
            }
            auto frame = Copy(*m_canvas);
            if (!frame)
                return DecodeResult::TooLarge;
            m_image.frames.push_back(std::move(frame));
            m_image.delays.push_back(static_cast<UINT>(std::max(m_control.DelayTime, 0)));
            m_previous = { left, top, right, bottom, m_control.DisposalMode };
            // Control values hold for one image only; without the reset, a next frame lacking its
            // own would inherit this delay, disposal and transparent colour.
            m_control = GraphicsControlBlock { DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
            return DecodeResult::Ok;
        }

        void DisposePrevious()
        {
            if (m_previous.disposal == DISPOSE_BACKGROUND) {
                for (int y = m_previous.top; y < m_previous.bottom; ++y)
                    std::fill(m_canvas->Row(y) + m_previous.left, m_canvas->Row(y) + m_previous.right, 0u);
            } else if (m_previous.disposal == DISPOSE_PREVIOUS && m_saved) {
                m_canvas = std::move(m_saved);
            }
        }

        static std::unique_ptr<Surface> Copy(const Surface& source)
        {
            auto copy = Surface::Create(source.Width(), source.Height());
            if (copy)
                std::memcpy(
                    copy->Pixels(), source.Pixels(), static_cast<std::size_t>(source.Stride()) * source.Height());
            return copy;
        }

        struct PreviousFrame {
            int left = 0;
            int top = 0;
            int right = 0;
            int bottom = 0;
            int disposal = DISPOSAL_UNSPECIFIED;
        };

        GifFileType* m_gif;
        DecodedImage& m_image;
        std::unique_ptr<Surface> m_canvas;
        std::unique_ptr<Surface> m_saved;
        GraphicsControlBlock m_control { DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR };
        PreviousFrame m_previous;
    };

}

DecodeResult DecodeGif(const BYTE* data, std::size_t size, DecodedImage& image)
{
    MemoryReader reader { data, size };
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, ReadFromMemory, &error));
    if (!gif)
        return DecodeResult::Corrupt;
    image.format = ImageFormat::Gif;
    const DecodeResult result = GifComposer(gif.get(), image).Run();
    if (result != DecodeResult::Ok) {
        image.frames.clear();
        image.delays.clear();
    }
    return result;
}

}
