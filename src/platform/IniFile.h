#pragma once

#include "MarcaArquivo.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// INI files as Windows reads and writes them: sections and keys ignoring case
// (the first of duplicates counts), "key=value" lines with blanks around key and
// value dropped, values as written (no quotes removed, no escaping). Comments,
// unknown lines and the file's line ends (CR LF or LF) are kept.
// A file object reads the file again when it changed on disk and writes every
// change at once (safely: a new file replaces the old one); the file's encoding
// (Windows-1252, or UTF-8/UTF-16 with a byte-order mark, or UTF-8 seen in the
// bytes) is kept. A memory object (TIniFile::DoTexto) never touches a disk.
class TIniFile {
public:
    // The INI file at FileName (a path for CaminhoLocal); a missing file reads as empty
    // and is created by the first write.
    explicit TIniFile(const QString& FileName);
    // An INI held only in memory, starting from Texto.
    static TIniFile DoTexto(const QString& Texto);

    // The file's local path; empty for a memory object.
    QString FileName() const { return FArquivo; }
    // The whole text, as it would be written.
    QString Texto() const;

    // The value, or Padrao when the section or key is missing.
    QString ReadString(const QString& Section, const QString& Ident, const QString& Padrao = QString()) const;
    // The value as a decimal integer, or Padrao when missing or not an integer.
    int ReadInteger(const QString& Section, const QString& Ident, int Padrao = 0) const;
    // ReadInteger(...) != 0 ("1" true, "0" false), or Padrao when missing or not an integer.
    bool ReadBool(const QString& Section, const QString& Ident, bool Padrao = false) const;
    // The value as a number (',' or '.'), or Padrao.
    double ReadFloat(const QString& Section, const QString& Ident, double Padrao = 0) const;
    // The value as "dd/mm/yyyy[ hh:nn:ss]", or Padrao.
    QDateTime ReadDateTime(const QString& Section, const QString& Ident, const QDateTime& Padrao = QDateTime()) const;

    // Writes the value (the key keeps its written name when it exists; a new section goes at the end).
    void WriteString(const QString& Section, const QString& Ident, const QString& Valor);
    // Writes a secret (a password, a key, a certificate's data): from this write on the
    // file is for its owner alone (mode 0600), whatever its mode before.
    void WriteSecreto(const QString& Section, const QString& Ident, const QString& Valor);
    // From the next write on the file is for its owner alone (mode 0600), as after WriteSecreto.
    void ApenasDono() { FSecreto = true; }
    // Writes the integer in decimal.
    void WriteInteger(const QString& Section, const QString& Ident, int Valor);
    // Writes "1" or "0".
    void WriteBool(const QString& Section, const QString& Ident, bool Valor);
    // Writes FloatToStr of the value (decimal ',').
    void WriteFloat(const QString& Section, const QString& Ident, double Valor);
    // Writes "dd/mm/yyyy hh:nn:ss".
    void WriteDateTime(const QString& Section, const QString& Ident, const QDateTime& Valor);

    // True when the section exists.
    bool SectionExists(const QString& Section) const;
    // True when the key exists in the section.
    bool ValueExists(const QString& Section, const QString& Ident) const;
    // The sections as Windows' in-memory INI object lists them: for each section its
    // header line, its "key=value" lines as written, then one empty line (lines before
    // the first section, comments and other lines are left out).
    QStringList GetStrings() const;
    // The section names, in file order.
    QStringList ReadSections() const;
    // The key names of the section, in file order.
    QStringList ReadSection(const QString& Section) const;
    // The "key=value" lines of the section, in file order.
    QStringList ReadSectionValues(const QString& Section) const;
    // Removes the section with all its lines.
    void EraseSection(const QString& Section);
    // Removes the key's line.
    void DeleteKey(const QString& Section, const QString& Ident);

    // Keeps the changes that follow in memory (reads see them) until UpdateFile writes
    // them in one replacement of the file: a reader, or a crash, never finds only a part
    // of a set of changes on disk.
    void AdiaGravacao() { FAdiada = true; }
    // Writes the changes kept since AdiaGravacao, if any, and writes each later change at
    // once again. Raises Exception when the file cannot be written (it is then unchanged).
    void UpdateFile();

private:
    TIniFile() = default;
    void Recarrega() const;
    void Grava();
    // The lines as text, with the file's line ends.
    QString Junta() const;
    // Index of the section's header line, or -1.
    qsizetype Secao(const QString& Section) const;
    // Index of the key's line within the section at Inicio, or -1.
    qsizetype Chave(qsizetype Inicio, const QString& Ident) const;
    // End (exclusive) of the section whose header is at Inicio.
    qsizetype FimSecao(qsizetype Inicio) const;

    enum TCodificacao { cdWindows1252, cdUtf8, cdUtf8Bom, cdUtf16Bom };
    QString FArquivo;
    mutable QStringList FLinhas;
    mutable QString FQuebra = QStringLiteral("\r\n");
    mutable bool FQuebraFinal = true;
    mutable TCodificacao FCodificacao = cdWindows1252;
    // Whether a key named like a password ("SENHA", "PASSWORD", a part "PASS" or "PWD"
    // of a dotted or underscored name, like "Proxy.Pass") holds a value.
    bool TemSenha() const;
    // Set by WriteSecreto: the file holds a secret whatever its keys are named.
    bool FSecreto = false;
    // What the file was when last read or written (size -1: no file).
    using TEstado = TMarcaArquivo;
    static TEstado EstadoDe(const QString& Arquivo);
    mutable TEstado FEstado;
    // AdiaGravacao in force, and whether it holds changes not yet written.
    bool FAdiada = false;
    bool FPendente = false;
};
