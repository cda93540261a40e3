/*
 * Checks a Qt binary resource file before Qt registers it, by walking it as Qt's look-ups would.
 * StartsAsResourceFile judges the header alone, so it can run on the first bytes before the file
 * is read whole. ResourceWalk repeats that check and reads the tree, data and names offsets. It
 * then visits the tree depth-first from node 0, checking each node's name, and for a file its data
 * or for a directory its children's index range. A node reached a second time fails the walk, so a
 * tree that loops or shares nodes is refused.
 */
#include "shell/ResourceFileCheck.h"

#include "base/ByteOrder.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kDirectoryFlag = 0x02;
constexpr std::uint32_t kZlibFlag = 0x01;
constexpr std::uint32_t kZstdFlag = 0x04;
constexpr std::uint32_t kZstdMagic = 0xFD2FB528;

// Whether a zstd frame states a content size that may be unpacked. A frame
// that states none is not unpacked by Qt at all.
bool ZstdContentSizeFits(std::string_view frame)
{
    // A frame needs its four magic bytes and the descriptor byte after them.
    if (frame.size() < 5 || LittleEndianAt(frame, 0, 4) != kZstdMagic)
        return false;
    const unsigned descriptor = static_cast<unsigned char>(frame[4]);
    // The descriptor's top two bits give the size field's width, bit 5 the single-segment mark and
    // the low two bits the dictionary id's width.
    const unsigned sizeFlag = descriptor >> 6;
    const bool singleSegment = (descriptor >> 5) & 1;
    static constexpr int kDictionaryIdBytes[] = {0, 1, 2, 4};
    static constexpr int kSizeBytes[] = {0, 2, 4, 8};
    // Flag 0 means a 1-byte size only in a single-segment frame; otherwise the frame states no
    // size.
    const int sizeBytes = sizeFlag == 0 && singleSegment ? 1 : kSizeBytes[sizeFlag];
    if (sizeBytes == 0)
        return true; // no size stated: Qt unpacks nothing
    // A frame that is not single-segment has a window byte first. For example, descriptor 0x41
    // (flag 1, not single-segment, one dictionary byte) puts a 2-byte size at 5 + 1 + 1 = 7.
    const std::uint64_t at = 5 + (singleSegment ? 0 : 1) + kDictionaryIdBytes[descriptor & 3];
    if (at + static_cast<std::uint64_t>(sizeBytes) > frame.size())
        return false;
    // A 2-byte size is stored less 256, so 256 is added back before comparing.
    const std::uint64_t size = LittleEndianAt(frame, at, sizeBytes) + (sizeBytes == 2 ? 256 : 0);
    return size <= kMaxUnpackedResourceEntry;
}

} // namespace

bool StartsAsResourceFile(std::string_view start, std::uint64_t size)
{
    // Twenty bytes hold the magic, the version and the three offsets.
    if (start.size() < 20 || start.substr(0, 4) != "qres")
        return false;
    const std::uint64_t version = BigEndianAt(start, 4, 4);
    if (version < 1 || version > 3)
        return false;
    // The tree, data and names offsets: Qt reads them as signed numbers and
    // wants them inside the file.
    for (const std::size_t at : {8, 12, 16})
        if (BigEndianAt(start, at, 4) >= size)
            return false;
    // Version 3 adds a flags word at byte 20, in which only the zlib and zstd bits may be set.
    return version < 3 || (start.size() >= 24 && (BigEndianAt(start, 20, 4) & ~(kZlibFlag | kZstdFlag)) == 0);
}

namespace {

class ResourceWalk {
public:
    explicit ResourceWalk(std::string_view bytes) : m_bytes(bytes) {}

    bool Run()
    {
        if (!StartsAsResourceFile(m_bytes, m_bytes.size()))
            return false;
        m_tree = BigEndianAt(m_bytes, 8, 4);
        m_data = BigEndianAt(m_bytes, 12, 4);
        m_names = BigEndianAt(m_bytes, 16, 4);
        // Nodes take 22 bytes from version 2 on, 14 before.
        m_nodeSize = BigEndianAt(m_bytes, 4, 4) >= 2 ? 22 : 14;
        // One mark per node index the file could hold; a larger index cannot fit in the file and
        // fails when it is popped.
        m_visited.assign(m_bytes.size() / m_nodeSize + 1, false);
        return Nodes();
    }

private:
    bool Fits(std::uint64_t at, std::uint64_t length) const
    {
        // Written as a subtraction, so that a huge offset plus a length cannot wrap past the size.
        return at <= m_bytes.size() && length <= m_bytes.size() - at;
    }

    // A name inside the file that a path can reach: not empty, ".", ".." or
    // holding "/" (a directory of such a name would list itself for ever).
    bool Name(std::uint64_t node) const
    {
        // A node's first four bytes give its name's offset in the names area. A name is a 2-byte
        // length and four more bytes (the hash), then that many UTF-16 units.
        const std::uint64_t at = m_names + BigEndianAt(m_bytes, node, 4);
        if (!Fits(at, 6))
            return false;
        const std::uint64_t length = BigEndianAt(m_bytes, at, 2);
        if (length == 0 || !Fits(at + 6, 2 * length))
            return false;
        std::uint64_t dots = 0;
        for (std::uint64_t k = 0; k < length; ++k) {
            const std::uint64_t unit = BigEndianAt(m_bytes, at + 6 + 2 * k, 2);
            if (unit == '/')
                return false;
            dots += unit == '.';
        }
        // A name made only of dots is refused when it has one or two units ("." and ".."); three
        // or more dots pass.
        return dots != length || length > 2;
    }

    bool Data(std::uint64_t node, std::uint32_t flags) const
    {
        // A file node's data offset is at byte 10. The data is a 4-byte size, then that many
        // bytes, all inside the file.
        const std::uint64_t at = m_data + BigEndianAt(m_bytes, node + 10, 4);
        if (!Fits(at, 4))
            return false;
        const std::uint64_t size = BigEndianAt(m_bytes, at, 4);
        if (!Fits(at + 4, size))
            return false;
        const std::string_view payload = m_bytes.substr(at + 4, size);
        if ((flags & kZlibFlag) && (flags & kZstdFlag))
            return false;
        if (flags & kZlibFlag)
            return size >= 4 && BigEndianAt(payload, 0, 4) <= kMaxUnpackedResourceEntry;
        if (flags & kZstdFlag)
            return ZstdContentSizeFits(payload);
        return true;
    }

    // Every node from the root, each checked before Qt could follow it.
    bool Nodes()
    {
        // Index 0 is the root. The stack makes the walk depth-first, and pops take children in
        // reverse order.
        std::vector<std::uint64_t> pending{0};
        while (!pending.empty()) {
            const std::uint64_t index = pending.back();
            pending.pop_back();
            const std::uint64_t node = m_tree + index * m_nodeSize;
            // The index is checked against the marks before the node's bytes are used, so each
            // node that is reached lies in the file and is seen once.
            if (index >= m_visited.size() || m_visited[index] || !Fits(node, m_nodeSize))
                return false;
            m_visited[index] = true;
            if (!Name(node))
                return false;
            const auto flags = static_cast<std::uint32_t>(BigEndianAt(m_bytes, node + 4, 2));
            if (!(flags & kDirectoryFlag)) {
                if (!Data(node, flags))
                    return false;
                continue;
            }
            // A directory gives its children's count and first index at bytes 6 and 10. Both are
            // capped at the mark count, so first + count cannot wrap and the pushes stay few; an
            // index past the marks fails when it is popped.
            const std::uint64_t count = BigEndianAt(m_bytes, node + 6, 4);
            const std::uint64_t first = BigEndianAt(m_bytes, node + 10, 4);
            if (count > m_visited.size() || first > m_visited.size())
                return false;
            for (std::uint64_t child = first; child < first + count; ++child)
                pending.push_back(child);
        }
        return true;
    }

    std::string_view m_bytes;
    std::uint64_t m_tree = 0;
    std::uint64_t m_names = 0;
    std::uint64_t m_data = 0;
    std::uint64_t m_nodeSize = 0;
    std::vector<bool> m_visited;
};

} // namespace

bool IsSoundResourceFile(std::string_view bytes)
{
    // Each call walks with fresh marks.
    return ResourceWalk(bytes).Run();
}
