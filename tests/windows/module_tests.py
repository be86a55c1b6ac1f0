#!/usr/bin/env python3
"""Checks the cross-built Windows plug-in DLL as a file: its exports and imports (through the
mingw objdump) and its module resources (through pe_resources).

    module_tests.py DLL [OBJDUMP] [unittest arguments, e.g. ExportTests]
"""
import os
import re
import struct
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
make_windows_icon = __import__("make-windows-icon")

DLL = None
OBJDUMP = "x86_64-w64-mingw32-objdump"

US_ENGLISH = 0x409

# Windows' own DLLs (or API sets) that the plug-in may import; nothing from the toolchain.
SYSTEM_DLLS = {
    "advapi32.dll", "comdlg32.dll", "d2d1.dll", "d3d11.dll", "dcomp.dll", "dwrite.dll",
    "dxgi.dll", "gdi32.dll", "imm32.dll", "iphlpapi.dll", "kernel32.dll", "msvcrt.dll",
    "ole32.dll", "oleaut32.dll", "opengl32.dll", "rpcrt4.dll", "shell32.dll", "shlwapi.dll",
    "user32.dll", "uuid.dll", "version.dll", "wininet.dll", "winmm.dll", "ws2_32.dll",
    "wsock32.dll", "dwmapi.dll", "comctl32.dll", "setupapi.dll", "uxtheme.dll",
}


def objdump_private_headers():
    return subprocess.run([OBJDUMP, "-p", DLL], check=True, capture_output=True, text=True).stdout


class ExportTests(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dump = objdump_private_headers()

    def test_exports_exactly_the_vst3_entry_points(self):
        section = self.dump.split("The Export Tables", 1)[1].split("\n\n\n", 1)[0]
        names = set(re.findall(r"^\s+\[\s*\d+\]\s+(\w+)\s*$", section, re.M))
        self.assertEqual(names, {"GetPluginFactory", "InitDll", "ExitDll"})

    def test_export_table_names_the_module(self):
        names = re.findall(r"^Name\s+[0-9a-f]+\s+(\S+)$", self.dump, re.M)
        self.assertEqual(names, ["Vemra_Ableton_Link.dll"])

    def test_is_a_64_bit_dll(self):
        pe = pe_resources.PeFile(DLL)
        self.assertEqual(pe.machine, 0x8664)
        self.assertTrue(pe.characteristics & 0x2000, "not flagged as a DLL")


class ImportTests(unittest.TestCase):
    def test_imports_only_windows_system_dlls(self):
        imported = {n.lower() for n in re.findall(r"DLL Name: (\S+)", objdump_private_headers())}
        self.assertIn("kernel32.dll", imported)
        self.assertEqual(imported - SYSTEM_DLLS, set(),
                         "the GCC runtime, libstdc++, winpthread and the codecs go in statically")


class ResourceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.resources = pe_resources.PeFile(DLL).resources()

    def only(self, kind, name):
        found = {k: v for k, v in self.resources.items() if k[0] == kind and k[1] == name}
        self.assertEqual(len(found), 1, f"resource {kind}/{name}: {sorted(found)}")
        (key, data), = found.items()
        self.assertEqual(key[2], US_ENGLISH, f"language of {kind}/{name}")
        return data


class VersionResourceTests(ResourceTest):
    def setUp(self):
        self.root = pe_resources.VersionNode(self.only(pe_resources.RT_VERSION, 1))

    def test_fixed_part(self):
        self.assertEqual(self.root.key, "VS_VERSION_INFO")
        fixed = pe_resources.fixed_file_info(self.root)
        self.assertEqual(fixed["signature"], 0xFEEF04BD)
        self.assertEqual((fixed["file_version_ms"], fixed["file_version_ls"]), (0x00010001, 0))
        for field in ("product_version_ms", "product_version_ls", "file_flags", "file_os",
                      "file_type", "file_subtype"):
            self.assertEqual(fixed[field], 0, field)

    def test_strings_in_us_english_code_page_1252(self):
        table = self.root.child("StringFileInfo").child("040904E4")
        strings = {c.key: c.value for c in table.children}
        self.assertEqual(strings, {
            "CompanyName": "Vemra",
            "FileDescription": "Vemra_Ableton_Link",
            "FileVersion": "1.1.0",
            "ProductName": "Vemra_Ableton_Link",
            "ProductVersion": "1.1.0",
        })
        for child in table.children:
            self.assertEqual(child.kind, 1, f"{child.key} is not text")

    def test_translation(self):
        translation = self.root.child("VarFileInfo").child("Translation").value
        self.assertEqual(struct.unpack("<HH", translation), (US_ENGLISH, 1252))


class IconResourceTests(ResourceTest):
    SIZES = (16, 32, 48, 256)

    def group(self, name):
        data = self.only(pe_resources.RT_GROUP_ICON, name)
        reserved, kind, count = struct.unpack_from("<HHH", data)
        self.assertEqual((reserved, kind), (0, 1))
        entries = [struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i) for i in range(count)]
        self.assertEqual(len(data), 6 + 14 * count)
        return entries

    def image(self, entry):
        width, height, colours, _, planes, bits, size, icon_id = entry
        data = self.only(pe_resources.RT_ICON, icon_id)
        self.assertEqual(len(data), size)
        return data

    def source_png(self, size):
        with open(os.path.join(ROOT, "resources", f"icon{size}.png"), "rb") as f:
            return f.read()

    def test_both_groups_hold_four_32_bit_sizes(self):
        for name in ("IDI_ICON1", "IDI_ICON2"):
            with self.subTest(group=name):
                entries = self.group(name)
                self.assertEqual([e[0] or 256 for e in entries], list(self.SIZES))
                self.assertEqual([e[1] or 256 for e in entries], list(self.SIZES))
                for width, height, colours, _, planes, bits, _, _ in entries:
                    self.assertEqual((colours, planes, bits), (0, 1, 32))

    def test_256_pixels_is_the_png_artwork(self):
        for name in ("IDI_ICON1", "IDI_ICON2"):
            with self.subTest(group=name):
                self.assertEqual(self.image(self.group(name)[3]), self.source_png(256))

    def test_small_sizes_are_32_bit_bitmaps_of_the_artwork(self):
        for name in ("IDI_ICON1", "IDI_ICON2"):
            for entry, size in zip(self.group(name)[:3], self.SIZES):
                with self.subTest(group=name, size=size):
                    data = self.image(entry)
                    header = struct.unpack_from("<IiiHH", data)
                    self.assertEqual(header, (40, size, 2 * size, 1, 32))
                    _, _, rows = make_windows_icon.read_png(self.source_png(size))
                    mask_stride = ((size + 31) // 32) * 4
                    self.assertEqual(len(data), 40 + 4 * size * size + mask_stride * size)
                    for y in range(size):  # bottom-up BGRA
                        line = data[40 + 4 * size * (size - 1 - y):][:4 * size]
                        expected = b"".join(bytes((b, g, r, a)) for r, g, b, a in rows[y])
                        self.assertEqual(line, expected, f"row {y}")
                    mask = data[40 + 4 * size * size:]
                    for y in (0, size // 2, size - 1):
                        bits = mask[mask_stride * (size - 1 - y):]
                        for x in range(size):
                            transparent = bool(bits[x // 8] & (0x80 >> (x % 8)))
                            self.assertEqual(transparent, rows[y][x][3] == 0, f"mask at {x},{y}")


class ManifestTests(ResourceTest):
    NS = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3"}

    def setUp(self):
        manifests = [k for k in self.resources if k[0] == pe_resources.RT_MANIFEST]
        self.assertEqual(len(manifests), 1, manifests)
        self.xml = ElementTree.fromstring(self.only(pe_resources.RT_MANIFEST, manifests[0][1]))

    def test_runs_as_invoker(self):
        levels = self.xml.findall(".//v3:requestedExecutionLevel", self.NS)
        self.assertEqual([e.get("level") for e in levels], ["asInvoker"])

    def test_depends_on_common_controls_6(self):
        identities = self.xml.findall(".//v1:dependentAssembly/v1:assemblyIdentity", self.NS)
        self.assertEqual([(e.get("name"), e.get("version"), e.get("type")) for e in identities],
                         [("Microsoft.Windows.Common-Controls", "6.0.0.0", "win32")])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    DLL = sys.argv[1]
    rest = sys.argv[2:]
    if rest and not rest[0].endswith("Tests") and "objdump" in rest[0]:
        OBJDUMP = rest.pop(0)
    unittest.main(argv=[sys.argv[0], "-v"] + rest)
