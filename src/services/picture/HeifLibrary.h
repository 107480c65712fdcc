// libheif, opened when the first HEIF or AVIF picture is read: albums of other pictures never
// load it, nor the HEVC and AV1 decoders it brings, which saves their loading at every start.
#pragma once

#include <libheif/heif.h>

namespace mrl {

#define MRL_HEIF_FUNCTIONS(X)                                                                      \
    X(heif_init)                                                                                   \
    X(heif_context_alloc)                                                                          \
    X(heif_context_free)                                                                           \
    X(heif_context_read_from_reader)                                                               \
    X(heif_context_get_primary_image_handle)                                                       \
    X(heif_context_set_maximum_image_size_limit)                                                   \
    X(heif_decoding_options_alloc)                                                                 \
    X(heif_decoding_options_free)                                                                  \
    X(heif_decode_image)                                                                           \
    X(heif_image_get_width)                                                                        \
    X(heif_image_get_height)                                                                       \
    X(heif_image_get_plane_readonly)                                                               \
    X(heif_image_release)                                                                          \
    X(heif_image_handle_get_width)                                                                 \
    X(heif_image_handle_get_height)                                                                \
    X(heif_image_handle_has_alpha_channel)                                                         \
    X(heif_image_handle_get_color_profile_type)                                                    \
    X(heif_image_handle_get_raw_color_profile_size)                                                \
    X(heif_image_handle_get_raw_color_profile)                                                     \
    X(heif_image_handle_get_nclx_color_profile)                                                    \
    X(heif_nclx_color_profile_free)                                                                \
    X(heif_image_handle_get_list_of_thumbnail_IDs)                                                 \
    X(heif_image_handle_get_thumbnail)                                                             \
    X(heif_image_handle_get_list_of_metadata_block_IDs)                                            \
    X(heif_image_handle_get_metadata_size)                                                         \
    X(heif_image_handle_get_metadata)                                                              \
    X(heif_image_handle_release)

// The functions the program calls, under libheif's own names.
struct HeifLibrary {
#define MRL_HEIF_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
    MRL_HEIF_FUNCTIONS(MRL_HEIF_FUNCTION_POINTER)
#undef MRL_HEIF_FUNCTION_POINTER
};

// The library, opened at the first call (any thread). Throws AppError, in Russian, when it
// cannot be opened or lacks a function.
const HeifLibrary& heifLibrary();

} // namespace mrl
