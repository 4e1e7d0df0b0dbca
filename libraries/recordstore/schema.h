// The shape of a database as the record store needs it: data files with their indexes and
// key fields, and replicated tables. The front office's catalogue fills these in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace recordstore {

constexpr int kKeySize = 196;     // a key never exceeds the cursor's key buffer
constexpr int kRecordPrefix = 9;  // status byte + change stamp (double)

// How one key field is read from a record and encoded so that bytes compare in index order.
enum class KeyType : uint8_t {
    Signed,    // little-endian two's complement, 1/2/4/8 bytes
    Unsigned,  // little-endian unsigned, 1/2/4/8 bytes (day numbers are Unsigned 2)
    Text,      // zero-terminated text in a fixed width; bytes after the terminator do not count
    PString,   // length byte + characters; the key holds the characters, zero-padded
    Bytes,     // raw bytes (letters, flags), compared as stored
    Double,    // IEEE double (change stamps)
};

struct KeyField {
    uint32_t offset = 0;  // in the record
    uint16_t length = 0;  // bytes in the record; the key part has the same width
    KeyType type = KeyType::Bytes;
};

struct IndexDef {
    std::string name;              // "EGRE", "FAFECHA" …
    int number = 0;                // catalogue number, 0 when none is given
    std::vector<KeyField> fields;  // in key order
    bool unique = false;

    int KeyLength() const
    {
        int n = 0;
        for (const auto& f : fields) n += f.length;
        return n;
    }
};

struct FileDef {
    std::string name;    // "ENGRUPO"
    std::string prefix;  // "EG"
    int number = 0;      // catalogue number
    uint32_t recordSize = 0;
    bool memo = false;  // memo number at byte 9
    std::vector<IndexDef> indexes;
};

struct TableDef {
    std::string name;  // "HATIPO"
    int number = 0;    // catalogue number
    uint32_t recordSize = 0;
    uint32_t capacity = 0;
    bool localOnly = false;  // kept on each workstation, never shared
    KeyField key{kRecordPrefix, 4, KeyType::Signed};
};

struct Schema {
    std::string program;  // written into the database so another program's database is refused
    int version = 0;      // definition version
    std::vector<FileDef> files;
    std::vector<TableDef> tables;
};

// Checks a schema before a database is made from it: names of letters, digits and '_' only, no
// name twice, key fields inside the record, keys of at most 196 bytes (9007), integer table keys,
// records long enough for the prefix (and the memo number). 0, or the code with a Spanish message.
[[nodiscard]] int ValidateSchema(const Schema& schema, std::string& message);

}  // namespace recordstore
