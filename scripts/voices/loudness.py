"""Integrated loudness (EBU R128, in LUFS) through libebur128 (Debian: libebur128-1)."""

import ctypes

import numpy as np

_MODE_I = (1 << 2) | (1 << 0)  # EBUR128_MODE_I
_MODE_M = 1 << 0  # EBUR128_MODE_M
_lib = None


def _library():
    global _lib
    if _lib is None:
        try:
            _lib = ctypes.CDLL("libebur128.so.1")
        except OSError:
            raise SystemExit("libebur128 is missing: apt-get install libebur128-1")
        _lib.ebur128_init.restype = ctypes.c_void_p
        _lib.ebur128_init.argtypes = [ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        _lib.ebur128_add_frames_double.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double), ctypes.c_size_t]
        _lib.ebur128_loudness_global.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_double)]
        _lib.ebur128_destroy.argtypes = [ctypes.POINTER(ctypes.c_void_p)]
        _lib.ebur128_set_max_window.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        _lib.ebur128_loudness_window.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_double)]
    return _lib


def lufs(samples, rate):
    """samples: frames, or frames x channels, of floats. Short clips are padded with silence,
    which the loudness gate leaves out."""
    lib = _library()
    x = np.asarray(samples, dtype=np.float64)
    if x.ndim == 1:
        x = x[:, None]
    pad = max(0, int(0.5 * rate) - len(x))
    x = np.ascontiguousarray(np.vstack([x, np.zeros((pad, x.shape[1]))]))
    state = ctypes.c_void_p(lib.ebur128_init(x.shape[1], rate, _MODE_I))
    lib.ebur128_add_frames_double(state, x.ctypes.data_as(ctypes.POINTER(ctypes.c_double)), len(x))
    out = ctypes.c_double()
    lib.ebur128_loudness_global(state, ctypes.byref(out))
    lib.ebur128_destroy(ctypes.byref(state))
    return out.value


def lufs_ungated(samples, rate):
    """The loudness of the whole stretch, K-weighted as lufs() but with no gate: a quiet stretch
    counts as it is heard, instead of only its loud moments."""
    lib = _library()
    x = np.asarray(samples, dtype=np.float64)
    if x.ndim == 1:
        x = x[:, None]
    x = np.ascontiguousarray(x)
    ms = max(1, len(x) * 1000 // rate)
    state = ctypes.c_void_p(lib.ebur128_init(x.shape[1], rate, _MODE_M))
    lib.ebur128_set_max_window(state, ms)
    lib.ebur128_add_frames_double(state, x.ctypes.data_as(ctypes.POINTER(ctypes.c_double)), len(x))
    out = ctypes.c_double()
    lib.ebur128_loudness_window(state, ms, ctypes.byref(out))
    lib.ebur128_destroy(ctypes.byref(state))
    return out.value
