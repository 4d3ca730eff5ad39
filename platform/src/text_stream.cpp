// Text-mode streams as the Windows run-time had them, as ordinary FILE*s.
//
// Reading drops the CR of every CR LF pair (also when the pair is split
// between two reads); a lone CR stays; a Ctrl-Z (0x1A) ends the input, as
// it did for files that DOS-era instruments wrote. Writing turns every "\n"
// into CR LF.
//
// Positions are byte offsets in the file, as on Windows:
//  - ftell gives the offset of the next byte to be read or written;
//  - fseek SEEK_SET to 0 or to any value ftell gave, SEEK_END with any
//    offset, and SEEK_CUR with 0 (also fflush, rewind, fgetpos/fsetpos)
//    work exactly;
//  - a non-zero SEEK_CUR offset counts translated characters while it stays
//    within what stdio has buffered and file bytes beyond that (Windows made
//    no promise for it either).
// stdio counts its buffered bytes as if they were file bytes; the cookie
// corrects for the CRs it dropped (and the CRs that pending "\n"s will add)
// by reading the stream's public buffer pointers, as gnulib's freadahead
// does, and it refuses the read that glibc's fseek makes to skip from a
// block boundary to the target, so that glibc seeks to the target instead.
#include "text_stream.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

namespace platform::detail {

namespace {

constexpr off64_t kBadOffset = -1;  // glibc's _IO_pos_BAD

struct TextCookie {
  int fd = -1;
  std::FILE* fp = nullptr;
  bool canRead = false;
  bool canWrite = false;
  bool append = false;
  off64_t phys = 0;  // offset of the descriptor

  // Raw bytes read from the descriptor and not yet handed to stdio.
  std::vector<char> raw = std::vector<char>(8192);
  std::size_t beg = 0, end = 0;

  // The last block handed to stdio: where it started in the file and the
  // indexes (in the block) of the line feeds whose CR was dropped.
  bool chunkValid = false;
  off64_t chunkStart = 0;
  std::size_t chunkLen = 0;
  std::vector<std::size_t> dropped;

  // glibc's fseek(SEEK_SET) goes to a block boundary and then reads up to
  // the target; see AfterSet in TextRead.
  bool afterSet = false;
  bool alignPending = false;
  // A Ctrl-Z was met: end of input until the next seek.
  bool ctrlZ = false;
  off64_t setTarget = 0;

  off64_t Pending() const { return static_cast<off64_t>(end - beg); }

  // File offset of index k of the last block.
  off64_t RawAt(std::size_t k) const {
    std::size_t before = 0;
    for (std::size_t d : dropped)
      if (d < k) ++before;
    return chunkStart + static_cast<off64_t>(k + before);
  }

  // CRs that the "\n"s still in stdio's put area will add when written.
  off64_t PendingNewlines() const {
    if (!fp || !fp->_IO_write_ptr || fp->_IO_write_ptr <= fp->_IO_write_base) return 0;
    off64_t n = 0;
    for (const char* p = fp->_IO_write_base; p < fp->_IO_write_ptr; ++p)
      if (*p == '\n') ++n;
    return n;
  }

  // Characters of the last block that stdio holds but has not given out.
  std::size_t Unread() const {
    if (!chunkValid || !fp || !fp->_IO_read_ptr || fp->_IO_read_end <= fp->_IO_read_ptr) return 0;
    const std::size_t u = static_cast<std::size_t>(fp->_IO_read_end - fp->_IO_read_ptr);
    return u > chunkLen ? chunkLen : u;
  }

  void Forget() {
    beg = end = 0;
    ctrlZ = false;
    chunkValid = false;
    dropped.clear();
  }

  bool MoveTo(off64_t target) {
    if (target < 0) {
      errno = EINVAL;
      return false;
    }
    if (lseek64(fd, target, SEEK_SET) < 0) return false;
    phys = target;
    Forget();
    return true;
  }
};

ssize_t TextRead(void* cookie, char* buf, std::size_t size) {
  TextCookie* t = static_cast<TextCookie*>(cookie);
  if (!t->canRead) {
    errno = EBADF;
    return -1;
  }
  if (t->afterSet && t->fp && t->fp->_offset == kBadOffset) {
    // This is glibc's fseek reading from the block boundary up to its
    // target, which it would then count as file bytes. Reporting end of file
    // makes it seek the rest of the way instead (see TextSeek).
    t->afterSet = false;
    t->alignPending = true;
    return 0;
  }
  t->afterSet = false;
  t->alignPending = false;
  if (size == 0) return 0;

  const off64_t start = t->phys - t->Pending();
  t->dropped.clear();
  t->chunkValid = false;
  std::size_t out = 0;
  bool eof = false;
  for (;;) {
    while (out < size && t->beg < t->end && !t->ctrlZ) {
      const char c = t->raw[t->beg];
      if (c == '\x1A') {
        t->ctrlZ = true;
        break;
      }
      if (c == '\r') {
        if (t->beg + 1 < t->end) {
          if (t->raw[t->beg + 1] == '\n') {
            t->dropped.push_back(out);
            ++t->beg;
            continue;
          }
        } else if (!eof) {
          break;  // a CR at the end of what is read: the next byte decides
        }
      }
      buf[out++] = c;
      ++t->beg;
    }
    if (out > 0 || eof || t->ctrlZ) break;
    if (t->beg > 0) {
      std::memmove(t->raw.data(), t->raw.data() + t->beg, t->end - t->beg);
      t->end -= t->beg;
      t->beg = 0;
    }
    ssize_t n;
    do {
      n = read(t->fd, t->raw.data() + t->end, t->raw.size() - t->end);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return -1;
    if (n == 0) {
      eof = true;
    } else {
      t->end += static_cast<std::size_t>(n);
      t->phys += n;
    }
  }
  t->chunkValid = true;
  t->chunkStart = start;
  t->chunkLen = out;
  return static_cast<ssize_t>(out);
}

ssize_t TextWrite(void* cookie, const char* buf, std::size_t size) {
  TextCookie* t = static_cast<TextCookie*>(cookie);
  if (!t->canWrite) {
    errno = EBADF;
    return -1;
  }
  t->afterSet = t->alignPending = false;
  if (t->Pending() > 0 && !t->append) {
    // Bytes read ahead: the write belongs where the reader stood.
    if (!t->MoveTo(t->phys - t->Pending())) return -1;
  }
  t->Forget();

  char out[8192];
  std::size_t n = 0;
  auto flush = [&]() -> bool {
    const char* p = out;
    std::size_t left = n;
    while (left > 0) {
      const ssize_t w = write(t->fd, p, left);
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      if (w == 0) {
        errno = EIO;
        return false;
      }
      p += w;
      left -= static_cast<std::size_t>(w);
      t->phys += w;
    }
    n = 0;
    return true;
  };
  for (std::size_t i = 0; i < size; ++i) {
    if (n + 2 > sizeof out && !flush()) return -1;
    if (buf[i] == '\n') out[n++] = '\r';
    out[n++] = buf[i];
  }
  if (!flush()) return -1;
  if (t->append) {
    const off64_t p = lseek64(t->fd, 0, SEEK_CUR);
    if (p >= 0) t->phys = p;
  }
  return static_cast<ssize_t>(size);
}

int TextSeek(void* cookie, off64_t* offset, int whence) {
  TextCookie* t = static_cast<TextCookie*>(cookie);
  const off64_t o = *offset;
  const off64_t nl = t->PendingNewlines();
  off64_t target;
  if (whence == SEEK_CUR && t->alignPending) {
    // The rest of glibc's way from the block boundary to the target.
    t->alignPending = false;
    t->afterSet = false;
    target = t->setTarget + o;
    if (!t->MoveTo(target)) return -1;
    *offset = target;
    return 0;
  }
  t->afterSet = t->alignPending = false;
  switch (whence) {
    case SEEK_CUR: {
      if (o == 0) {
        // ftell: stdio subtracts what it holds unread, counted in
        // translated characters, and adds what it holds unwritten.
        const std::size_t unread = t->Unread();
        const off64_t here =
            t->chunkValid ? t->RawAt(t->chunkLen - unread) : t->phys - t->Pending();
        *offset = here + static_cast<off64_t>(unread) + nl;
        return 0;
      }
      if (t->chunkValid) {
        // stdio thinks the descriptor stands at the end of the last block.
        const off64_t k = static_cast<off64_t>(t->chunkLen) + o;
        if (k < 0)
          target = t->chunkStart + k;
        else if (k <= static_cast<off64_t>(t->chunkLen))
          target = t->RawAt(static_cast<std::size_t>(k));
        else
          target = t->RawAt(t->chunkLen) + (k - static_cast<off64_t>(t->chunkLen));
      } else {
        target = t->phys - t->Pending() + o;
      }
      break;
    }
    case SEEK_SET:
      target = o;
      break;
    case SEEK_END: {
      struct stat st;
      if (fstat(t->fd, &st) != 0) return -1;
      target = st.st_size + o;
      break;
    }
    default:
      errno = EINVAL;
      return -1;
  }
  if (!t->MoveTo(target)) return -1;
  if (whence == SEEK_SET) {
    t->afterSet = true;
    t->setTarget = target;
  }
  *offset = target + nl;
  return 0;
}

int TextClose(void* cookie) {
  TextCookie* t = static_cast<TextCookie*>(cookie);
  const int r = close(t->fd);
  delete t;
  return r;
}

}  // namespace

bool ParseMode(const char* mode, OpenMode& out) {
  out = OpenMode();
  if (!mode) return false;
  bool plus = false, binary = false, text = false, exclusive = false;
  const char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') return false;
  for (const char* p = mode + 1; *p && *p != ','; ++p) {
    switch (*p) {
      case '+':
        plus = true;
        break;
      case 'b':
        binary = true;
        break;
      case 't':
        text = true;
        break;
      case 'x':
        exclusive = true;
        break;
      default:
        break;  // c, n, S, R, T, D, N, e: nothing to do here
    }
  }
  if (binary && text) return false;
  out.text = !binary;
  out.read = kind == 'r' || plus;
  out.write = kind != 'r' || plus;
  out.append = kind == 'a';
  int flags = plus ? O_RDWR : (kind == 'r' ? O_RDONLY : O_WRONLY);
  if (kind == 'w') flags |= O_CREAT | O_TRUNC;
  if (kind == 'a') flags |= O_CREAT | O_APPEND;
  if (exclusive && kind == 'w') flags |= O_EXCL;
  out.flags = flags;
  out.stdioMode = std::string(1, kind) + (plus ? "+" : "");
  return true;
}

std::FILE* OpenTextStream(int fd, const OpenMode& m) {
  TextCookie* t = new (std::nothrow) TextCookie;
  if (!t) {
    errno = ENOMEM;
    return nullptr;
  }
  t->fd = fd;
  t->canRead = m.read;
  t->canWrite = m.write;
  t->append = m.append;
  const off64_t p = lseek64(fd, 0, SEEK_CUR);
  t->phys = p > 0 ? p : 0;
  cookie_io_functions_t io{};
  io.read = TextRead;
  io.write = TextWrite;
  io.seek = TextSeek;
  io.close = TextClose;
  std::FILE* f = fopencookie(t, m.stdioMode.c_str(), io);
  if (!f) {
    const int e = errno;
    t->fd = -1;
    delete t;
    errno = e;
    return nullptr;
  }
  t->fp = f;
  return f;
}

}  // namespace platform::detail
