// The identifiers of our own type library. It defines one class and no interface.
#pragma once

#include <guiddef.h>

// {8E10CF0D-CE73-41C7-8634-31AFA7A0F442}
inline constexpr GUID LIBID_koBusinessLayer{
    0x8E10CF0D, 0xCE73, 0x41C7, {0x86, 0x34, 0x31, 0xAF, 0xA7, 0xA0, 0xF4, 0x42}};

// {42975E3D-6D8D-46D2-AA9E-58E693A493C1}
inline constexpr GUID CLSID_koAppSecurity{
    0x42975E3D, 0x6D8D, 0x46D2, {0xAA, 0x9E, 0x58, 0xE6, 0x93, 0xA4, 0x93, 0xC1}};
