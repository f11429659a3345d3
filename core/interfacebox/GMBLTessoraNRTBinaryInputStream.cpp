#include "core/interfacebox/GMBLTessoraNRTBinaryInputStream.h"

GMBLTessoraNRTBinaryInputStream::GMBLTessoraNRTBinaryInputStream(GMBLSource* source)
    : GMBLTessoraBinaryInputStream(source)
{
}
