#pragma once
// Speeds outside the classic termios table (B9600, B19200, ...). Linux takes any number
// of bits per second through termios2; that needs the kernel's own termios header, which
// cannot share a file with the C library's, hence this separate piece.

namespace plat {

// Sets the terminal's input and output speed to `baud`. False, with errno set, when the
// driver refuses it or the system has no such call.
bool SetCustomSpeed(int fd, int baud);

} // namespace plat
