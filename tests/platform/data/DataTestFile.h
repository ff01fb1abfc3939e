// Test fixture pieces for data files: a declaration shaped like the item file, a temporary folder, and
// helpers that fill and read the buffers.
#pragma once

#include "platform/data/DataFile.h"
#include "platform/data/FileDeclaration.h"
#include "platform/data/View.h"
#include "platform/runtime/FixedText.h"
#include "platform/runtime/LastError.h"
#include "platform/runtime/RecordLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace data_test {

struct ItemRecord {
    std::int32_t id;
    rt::String<100> keywords;
    rt::CString<100> subject;
    rt::CString<100> itemFileName;
};
static_assert(sizeof(ItemRecord) == 304);

constexpr int idField = 1;
constexpr int keywordsField = 2;
constexpr int subjectField = 3;
constexpr int fileNameField = 4;
constexpr int memoField = 5;
constexpr int idKey = 1;
constexpr std::size_t memoSize = 64000;

inline rt::RecordLayout itemLayout()
{
    return rt::RecordLayout::Builder(sizeof(ItemRecord))
        .field("ZOR:ID", rt::FieldType::Long, offsetof(ItemRecord, id), 4)
        .field("ZOR:KEYWORDS", rt::FieldType::String, offsetof(ItemRecord, keywords), 100)
        .field("ZOR:SUBJECT", rt::FieldType::CString, offsetof(ItemRecord, subject), 100)
        .field("ZOR:ITEMFILENAME", rt::FieldType::CString, offsetof(ItemRecord, itemFileName), 100)
        .build();
}

inline const rt::FileDeclaration& itemFile()
{
    static const rt::FileDeclaration declaration = rt::FileDeclaration::Builder("Varida", itemLayout())
                                                       .key("ZOR:IDKEY", {{idField}}, true, true)
                                                       .memo("ZOR:ITEM", memoSize)
                                                       .build();
    return declaration;
}

class TemporaryFolder {
public:
    TemporaryFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "varida-data-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

private:
    std::string path_;
};

inline ItemRecord& itemOf(rt::DataFile& file)
{
    return file.recordAs<ItemRecord>();
}

inline void setMemo(rt::DataFile& file, std::string_view body)
{
    std::fill(file.memo().begin(), file.memo().end(), std::byte{0});
    std::copy(body.begin(), body.end(), reinterpret_cast<char*>(file.memo().data()));
}

inline std::string memoBody(const rt::DataFile& file)
{
    const auto memo = file.memo();
    std::size_t size = memo.size();
    while (size > 0 && memo[size - 1] == std::byte{0}) {
        --size;
    }
    return {reinterpret_cast<const char*>(memo.data()), size};
}

inline void fillItem(rt::DataFile& file, std::int32_t id, std::string_view subject, std::string_view keywords = {},
                     std::string_view fileName = {}, std::string_view memo = {})
{
    ItemRecord& item = itemOf(file);
    item.id = id;
    item.keywords = keywords;
    item.subject = subject;
    item.itemFileName = fileName;
    setMemo(file, memo);
}

// Every item's subject by number, read afresh through a copy of its own, in key order.
inline std::map<std::int32_t, std::string> storedItems(const std::string& path)
{
    rt::DataFile file(itemFile());
    file.setPath(path);
    std::map<std::int32_t, std::string> items;
    if (!file.open()) {
        ADD_FAILURE() << rt::PushErrorText();
        return items;
    }
    rt::View view(file);
    while (view.next()) {
        items.emplace(itemOf(file).id, itemOf(file).subject.str());
    }
    return items;
}

// The ids that the view yields from its current place on, reading in one direction until it stops.
inline std::vector<std::int32_t> readIds(rt::View& view, bool forward, std::size_t most = SIZE_MAX)
{
    std::vector<std::int32_t> ids;
    while (ids.size() < most && (forward ? view.next() : view.previous())) {
        ids.push_back(itemOf(view.file()).id);
    }
    return ids;
}

} // namespace data_test
