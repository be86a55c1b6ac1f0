"""A small reader of a PE (Windows DLL) file's resource tree and version information."""
import struct

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


class PeFile:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError("no DOS header")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe:pe + 4] != b"PE\0\0":
            raise ValueError("no PE signature")
        self.machine, sections, _, _, _, optional_size, self.characteristics = \
            struct.unpack_from("<HHIIIHH", d, pe + 4)
        optional = pe + 24
        self.magic = struct.unpack_from("<H", d, optional)[0]
        if self.magic != 0x20B:
            raise ValueError("not a PE32+ (64-bit) image")
        count = struct.unpack_from("<I", d, optional + 108)[0]
        self.directories = [struct.unpack_from("<II", d, optional + 112 + 8 * i) for i in range(count)]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            name, vsize, vaddr, raw_size, raw_ptr = struct.unpack_from("<8sIIII", d, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode(), vaddr, max(vsize, raw_size), raw_ptr))

    def offset(self, rva):
        for _, vaddr, size, raw in self.sections:
            if vaddr <= rva < vaddr + size:
                return raw + rva - vaddr
        raise ValueError(f"RVA {rva:#x} is in no section")

    def resources(self):
        """{(type, name, language): bytes}; types and names are ints or strings."""
        rva, size = self.directories[2]
        if size == 0:
            return {}
        base = self.offset(rva)
        d = self.data

        def label(value):
            if value & 0x80000000:
                at = base + (value & 0x7FFFFFFF)
                length = struct.unpack_from("<H", d, at)[0]
                return d[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            return value

        def walk(at, path):
            named, numbered = struct.unpack_from("<HH", d, at + 12)
            for i in range(named + numbered):
                name, target = struct.unpack_from("<II", d, at + 16 + 8 * i)
                key = path + (label(name),)
                if target & 0x80000000:
                    yield from walk(base + (target & 0x7FFFFFFF), key)
                else:
                    data_rva, data_size, _, _ = struct.unpack_from("<IIII", d, base + target)
                    start = self.offset(data_rva)
                    yield key, d[start:start + data_size]

        return dict(walk(base, ()))


class VersionNode:
    """One node of a VS_VERSIONINFO tree: key, value (bytes, or str for text) and children."""

    def __init__(self, data, at=0):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = at + length
        pos = at + 6
        key_end = pos
        while data[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        self.key = data[pos:key_end].decode("utf-16-le")
        pos = (key_end + 2 + 3) & ~3
        self.kind = kind
        if kind == 1:  # text, length in 16-bit units including the terminator
            raw = data[pos:pos + 2 * value_length]
            self.value = raw.decode("utf-16-le").split("\0", 1)[0]
            pos += 2 * value_length
        else:
            self.value = data[pos:pos + value_length]
            pos += value_length
        pos = (pos + 3) & ~3
        self.children = []
        while pos < end:
            child = VersionNode(data, pos)
            self.children.append(child)
            pos = (pos + child.length + 3) & ~3
        self.length = length

    def child(self, key):
        matches = [c for c in self.children if c.key == key]
        if len(matches) != 1:
            raise KeyError(key)
        return matches[0]


FIXED_FIELDS = ("signature", "struct_version", "file_version_ms", "file_version_ls",
                "product_version_ms", "product_version_ls", "file_flags_mask", "file_flags",
                "file_os", "file_type", "file_subtype", "file_date_ms", "file_date_ls")


def fixed_file_info(root):
    return dict(zip(FIXED_FIELDS, struct.unpack("<13I", root.value[:52])))
