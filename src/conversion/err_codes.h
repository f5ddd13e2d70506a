// The codes the converters write to ERR.LOG, one set per direction: the same fault can have
// a different number in each (a missing format row is 2 when sending, where 1 is the missing
// message group, and 1 when receiving). The flag of each line says whether it stops the
// conversion.
#pragma once

namespace conversion {

// The log-only flag of an ERR.LOG line: a line that is not log-only and whose code is not 0
// stops the conversion with that code.
enum class LogOnly : int { No = 0, Yes = 1 };

namespace err_code {

// A failure no other code covers (a file that cannot be opened or written, a database
// error, a log that cannot be written), in every direction.
inline constexpr int Failure = 9999;

// Sending: a local record file into a CII message file.
namespace send {
inline constexpr int NoMessageGroup = 1, NoFormat = 2, NoCiiLayout = 3, NoLocalLayout = 4,
                     BadGroupNumber = 5, BadItemNumber = 6, NotInLayout = 10;
}

// Receiving: a CII message file into local record files.
namespace receive {
inline constexpr int NoFormat = 1, NoCiiLayout = 3, NoLocalLayout = 4, Truncated = 7,
                     UnknownRecord = 8, BadLength = 9, NotInLayout = 10, NumberedInOneByte = 11,
                     LengthMismatch = 12, BadControl = 13, ZeroLength = 15, NoConversion = 21;
}

// The XML converter, both ways: 5 and 6 as the codec's encoder numbers them, 7 to 15 as its
// decoder does; 8 also for a message element before any header element, 10 also for an
// element the layout does not hold, a group nested deeper than the cap and a value cut to
// fit 65535 bytes. Characters replaced by "?"
// are logged (log-only) as Failure with the element's name.
namespace xml {
inline constexpr int NoFormat = 1, NoCiiLayout = 3, BadGroupNumber = 5, BadItemNumber = 6,
                     Truncated = 7, OutsideGroup = 8, BadLength = 9, NotInLayout = 10,
                     BadControl = 13, ZeroLength = 15;
}

}  // namespace err_code
}  // namespace conversion
