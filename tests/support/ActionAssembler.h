#pragma once

#include <QByteArray>
#include <QString>

// Assembles ActionScript byte code for test movies from a small text form,
// one action a line:
//
//   push "text", 1, 2.5, true, null, undefined, r:1, c:0
//   add2 / trace / getVariable / callMethod / ...   (actions without data, by name)
//   gotoFrame 3        setTarget "/clip"      gotoLabel "intro"
//   gotoFrame2 play    storeRegister 1        constants "a", "b"
//   getURL "url", "window"                    getURL2 0x80   (flags; pops window, then url)
//   loop:              jump loop              if done
//   function name(a, b) {  ...  }
//   function2 name regs=3 flags=0x0006 (1:a, 0:b) {  ...  }
//   with {  ...  }
//   try e { ... } catch { ... } finally { ... }   (catch into r:N with "try r:N")
//
// The result ends with the End action. A line it cannot read throws std::invalid_argument.
QByteArray assembleActions(const QString& source);
