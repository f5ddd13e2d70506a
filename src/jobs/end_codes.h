// The end and detail codes the jobs report and record, each with its meaning. A job reports
// one end code through its calling form; its step rows carry an end code and a detail code
// that says more about the same outcome. The conversion steps also carry the converters' own
// codes (conversion/err_codes.h) in their four-digit form.
#pragma once

namespace jobs {

namespace end_code {
// The job did all it had to do.
inline constexpr char Success[] = "0000";
// A failure no other code covers: a step row that cannot be opened or written, a center
// that has no control row for a conversion, a request that cannot be served, a value that
// cannot stand in a file name or a parameter line, anything that reached a job's boundary.
inline constexpr char Failure[] = "9999";
// The EDI translator could not be run, or left no status file of the pass.
inline constexpr char TranslatorFailed[] = "4100";
// The receive through the communication package or the file copy failed.
inline constexpr char ReceiveFailed[] = "5001";
// The send through the communication package failed.
inline constexpr char SendFailed[] = "5002";
// The step's work file is not there to be given to the new run (restore it first).
inline constexpr char NoWorkFile[] = "5100";
// The file copy, mail or hand-over transfer failed (same number as NoWorkFile).
inline constexpr char TransferFailed[] = "5100";
// An assembly maker's center uses the communication package but names no package file path.
inline constexpr char AssemblyPathMissing[] = "6101";
// A material maker's center uses the package's file paths but names no send path.
inline constexpr char MaterialPathMissing[] = "6102";
// The center has no usable row in FL1903EDI制御マスタ, or it could not be read.
inline constexpr char NoControlRow[] = "7002";
// A conversion of the run failed (a local record file, a CII message file or an XML
// document), or an XML partner's run has nothing to convert.
inline constexpr char ConversionFailed[] = "7200";
// The center has no partner company to register or extract for, or they could not be read.
inline constexpr char NoPartner[] = "7300";
}  // namespace end_code

namespace detail_code {
// Nothing more to say (also what an empty detail is recorded as).
inline constexpr char None[] = "0000";
// With TranslatorFailed: the translator run raised an error (could not be started).
inline constexpr char TranslatorRunFailed[] = "0001";
// With TranslatorFailed: the translator ended without writing the pass's status file.
inline constexpr char NoStatusFile[] = "0002";
// With NoPartner: no partner company, or the lookup failed.
inline constexpr char NoPartner[] = "0001";
// With TransferFailed, a material maker's send: the file copy failed.
inline constexpr char FileCopyFailed[] = "0002";
}  // namespace detail_code

}  // namespace jobs
