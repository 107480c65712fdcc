/* Stands in for the x265 HEVC encoder in the album's runtime. libheif links the encoder
   whether or not it is used; the album only decodes photos (through libde265), so it carries
   this one function, which tells libheif that no x265 encoder is there, instead of 16 MB of
   encoder. */
#include <stddef.h>

const void* x265_api_get_199(int bitDepth) {
    (void)bitDepth;
    return NULL;
}
