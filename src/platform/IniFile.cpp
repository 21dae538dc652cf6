/*
 * Keeps an INI text as a list of raw lines and answers each read by scanning those lines, so
 * comments, blank lines and order survive a rewrite. Public reads and writes first go through
 * Recarrega, which reads the file again only when its mark on disk differs from the one held in
 * FEstado. A change then edits the lines and calls Grava, which replaces the whole file in its own
 * encoding, or only notes the change while AdiaGravacao is in force, until UpdateFile. Line
 * indexes from Secao, Chave and FimSecao hold only until the next reload, insertion or removal.
 * The typed reads and writes all pass through ReadString and WriteString.
 */
#include "IniFile.h"

#include "ArquivoSeguro.h"
#include "Caminhos.h"
#include "CodePage.h"
#include "Exception.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

namespace {
// The section name of a header line "[name]"; empty when the line is not one.
bool Cabecalho(const QString& Linha, QString& Nome)
{
    const QString t = Trim(Linha);
    if (!t.startsWith(u'['))
        return false;
    const qsizetype fim = t.indexOf(u']');
    if (fim < 0)
        return false;
    // Text after the ']' is ignored: "[ Proxy ] x" gives "Proxy". "[]" is still a header, with an
    // empty name, so it ends the section before it.
    Nome = Trim(t.mid(1, fim - 1));
    return true;
}

bool Comentario(const QString& Linha)
{
    const QString t = TrimLeft(Linha);
    return t.startsWith(u';') || t.startsWith(u'#');
}

// Key and value of a "key=value" line.
bool ChaveValor(const QString& Linha, QString& Chave, QString& Valor)
{
    if (Comentario(Linha))
        return false;
    // The first '=' splits the line, so a value may hold others: "a=b=c" is key "a" with value
    // "b=c".
    const qsizetype igual = Linha.indexOf(u'=');
    if (igual < 0)
        return false;
    Chave = Trim(Linha.left(igual));
    Valor = Trim(Linha.mid(igual + 1));
    return !Chave.isEmpty();
}
}  // namespace

TIniFile::TIniFile(const QString& FileName) : FArquivo(CaminhoLocal(FileName)) { Recarrega(); }

TIniFile TIniFile::DoTexto(const QString& Texto)
{
    TIniFile ini;
    QString t = Texto;
    // One CR LF is enough to make CR LF the line end of the whole text; Junta then writes it after
    // every line, also those that came with LF alone.
    if (t.contains(QStringLiteral("\r\n")))
        ini.FQuebra = QStringLiteral("\r\n");
    else if (t.contains(u'\n'))
        ini.FQuebra = QStringLiteral("\n");
    // The final line end is kept as a flag and cut from the text, or split would add an empty last
    // line. "a\nb\n" becomes the lines "a" and "b" with FQuebraFinal true, and Junta gives the
    // same text back.
    ini.FQuebraFinal = t.isEmpty() || t.endsWith(u'\n');
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (t.endsWith(u'\n'))
        t.chop(1);
    ini.FLinhas = t.isEmpty() ? QStringList() : t.split(u'\n');
    return ini;
}

QString TIniFile::Texto() const
{
    Recarrega();
    return Junta();
}

QString TIniFile::Junta() const
{
    QString t = FLinhas.join(FQuebra);
    if (FQuebraFinal && !FLinhas.isEmpty())
        t += FQuebra;
    return t;
}

TIniFile::TEstado TIniFile::EstadoDe(const QString& Arquivo)
{
    TEstado estado;
    LeMarcaArquivo(Arquivo, estado);
    return estado;
}

void TIniFile::Recarrega() const
{
    // Changes held for UpdateFile are newer than the file.
    if (FArquivo.isEmpty() || FPendente)
        return;
    // The mark is taken before the bytes are read. If the file changes in between, the older mark
    // is stored, the next call sees a difference and reads again.
    const TEstado estado = EstadoDe(FArquivo);
    if (estado == FEstado)
        return;
    // With the file gone only the lines are dropped; encoding and line ends stay as they were for
    // the write that creates it again.
    if (estado.Tamanho < 0) {
        FLinhas.clear();
        FEstado = estado;
        return;
    }
    QFile f(FArquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Não foi possível ler o arquivo %1").arg(FArquivo));
    const QByteArray bytes = f.readAll();
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        FCodificacao = cdUtf8Bom;
        texto = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE")) {
        FCodificacao = cdUtf16Bom;
        // The two bytes of the mark are skipped and the rest counted in 16-bit units, so an odd
        // last byte is dropped.
        texto = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString lido = utf8(bytes);
        const bool alto = std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; });
        // Bytes count as UTF-8 only when some byte is 0x80 or above and all decode without error.
        // Plain ASCII reads the same either way and is taken as cdWindows1252, so an accent
        // written later goes out in that code page.
        if (alto && !utf8.hasError()) {
            FCodificacao = cdUtf8;
            texto = lido;
        } else {
            FCodificacao = cdWindows1252;
            texto = DecodificaPagina(bytes, cpSistema);
        }
    }
    const TIniFile lido = DoTexto(texto);
    FLinhas = lido.FLinhas;
    // An empty file tells nothing about line ends, so the ones already in use stay.
    if (!texto.isEmpty()) {
        FQuebra = lido.FQuebra;
        FQuebraFinal = lido.FQuebraFinal;
    }
    FEstado = estado;
}

void TIniFile::UpdateFile()
{
    // Must be cleared before Grava, which would otherwise only mark the change as pending again.
    FAdiada = false;
    if (!FPendente)
        return;
    FPendente = false;
    Grava();
}

void TIniFile::Grava()
{
    if (FArquivo.isEmpty())
        return;
    if (FAdiada) {
        // From here Recarrega stops reading the file, so the held lines are not overwritten by
        // what is on disk.
        FPendente = true;
        return;
    }
    const QString texto = Junta();
    QByteArray bytes;
    switch (FCodificacao) {
    case cdWindows1252: bytes = CodificaPagina(texto, cpSistema); break;
    case cdUtf8: bytes = texto.toUtf8(); break;
    case cdUtf8Bom: bytes = "\xEF\xBB\xBF" + texto.toUtf8(); break;
    case cdUtf16Bom:
        bytes = "\xFF\xFE";
        bytes.append(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2);
        break;
    }
    // A file that holds a secret is for its owner alone, also one that existed with a
    // wider mode; the others keep their mode (QSaveFile carries it over). The mode is set
    // on the new file before a byte is written, so the secret is never readable by others.
    QSaveFile f(FArquivo);
    bool ok = f.open(QIODevice::WriteOnly);
    if (ok && (FSecreto || TemSenha()))
        ok = f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The file at FArquivo stays untouched until the new one is confirmed; when a step fails, the
    // QSaveFile is destroyed by the exception and discards what was written.
    if (!ok || f.write(bytes) != bytes.size() || !ConfirmaGravacao(f))
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1").arg(FArquivo));
    // Takes the mark of the file just written, so the next Recarrega does not read this object's
    // own write back.
    FEstado = EstadoDe(FArquivo);
}

bool TIniFile::TemSenha() const
{
    for (const QString& linha : FLinhas) {
        const qsizetype igual = linha.indexOf(u'=');
        // A key with an empty value holds no secret. Comment lines are not skipped, so
        // ";Senha=abc" counts too.
        if (igual <= 0 || Trim(linha.mid(igual + 1)).isEmpty())
            continue;
        const QString chave = linha.left(igual);
        if (chave.contains(QLatin1String("SENHA"), Qt::CaseInsensitive) ||
            chave.contains(QLatin1String("PASSWORD"), Qt::CaseInsensitive))
            return true;
        // "PASS" and "PWD" must be a whole part of the name: "Proxy.Pass" splits into "Proxy" and
        // "Pass" and matches, while "Passo" or "Compass" does not.
        static const QRegularExpression partes(QStringLiteral("[^A-Za-z0-9]+"));
        for (const QString& parte : Trim(chave).split(partes, Qt::SkipEmptyParts))
            if (parte.compare(QLatin1String("PASS"), Qt::CaseInsensitive) == 0 ||
                parte.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

qsizetype TIniFile::Secao(const QString& Section) const
{
    QString nome;
    for (qsizetype i = 0; i < FLinhas.size(); ++i)
        if (Cabecalho(FLinhas[i], nome) && nome.compare(Trim(Section), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

qsizetype TIniFile::FimSecao(qsizetype Inicio) const
{
    QString nome;
    qsizetype i = Inicio + 1;
    // The last section ends at the end of the list.
    while (i < FLinhas.size() && !Cabecalho(FLinhas[i], nome))
        ++i;
    return i;
}

qsizetype TIniFile::Chave(qsizetype Inicio, const QString& Ident) const
{
    QString chave, valor;
    const qsizetype fim = FimSecao(Inicio);
    for (qsizetype i = Inicio + 1; i < fim; ++i)
        if (ChaveValor(FLinhas[i], chave, valor) && chave.compare(Trim(Ident), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TIniFile::ReadString(const QString& Section, const QString& Ident, const QString& Padrao) const
{
    Recarrega();
    const qsizetype s = Secao(Section);
    const qsizetype k = s < 0 ? -1 : Chave(s, Ident);
    QString chave, valor;
    // A key that exists with an empty value answers the empty text, not Padrao.
    if (k < 0 || !ChaveValor(FLinhas[k], chave, valor))
        return Padrao;
    return valor;
}

int TIniFile::ReadInteger(const QString& Section, const QString& Ident, int Padrao) const
{
    return StrToIntDef(ReadString(Section, Ident), Padrao);
}

bool TIniFile::ReadBool(const QString& Section, const QString& Ident, bool Padrao) const
{
    // Padrao travels as 1 or 0 through ReadInteger. Any integer other than zero is true; a word
    // such as "True" is not an integer and gives Padrao.
    return ReadInteger(Section, Ident, Padrao ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& Section, const QString& Ident, double Padrao) const
{
    return StrToFloatDef(ReadString(Section, Ident), Padrao);
}

QDateTime TIniFile::ReadDateTime(const QString& Section, const QString& Ident, const QDateTime& Padrao) const
{
    QDateTime v;
    return TryStrToDateTime(ReadString(Section, Ident), v) ? v : Padrao;
}

namespace {
// A line break inside a written name or value would start lines of its own (forged keys
// and sections when the file is read back): CR and LF are written as blanks.
QString SemQuebras(QString Texto)
{
    // Each character becomes one blank, so a CR LF leaves two.
    Texto.replace(u'\r', u' ').replace(u'\n', u' ');
    return Texto;
}
}  // namespace

void TIniFile::WriteString(const QString& Secao_, const QString& Ident_, const QString& Valor_)
{
    const QString Section = SemQuebras(Secao_);
    const QString Ident = SemQuebras(Ident_);
    const QString Valor = SemQuebras(Valor_);
    // Reading first keeps what others changed in the file since the last read; the indexes below
    // must be looked up after it.
    Recarrega();
    const qsizetype s = Secao(Section);
    if (s < 0) {
        FLinhas.append(u'[' + Trim(Section) + u']');
        FLinhas.append(Trim(Ident) + u'=' + Valor);
    } else if (const qsizetype k = Chave(s, Ident); k >= 0) {
        FLinhas[k] = Trim(FLinhas[k].left(FLinhas[k].indexOf(u'='))) + u'=' + Valor;
    } else {
        // After the section's last line that is not blank.
        qsizetype i = FimSecao(s);
        // With "[A]", "x=1", "", "[B]" the section ends at 3 and i steps back to 2, so the new key
        // follows "x=1" and the blank line still parts the sections. The bound s + 1 keeps the key
        // below its header.
        while (i > s + 1 && Trim(FLinhas[i - 1]).isEmpty())
            --i;
        FLinhas.insert(i, Trim(Ident) + u'=' + Valor);
    }
    Grava();
}

void TIniFile::WriteSecreto(const QString& Section, const QString& Ident, const QString& Valor)
{
    // Set before the write, so that this same write already restricts the file. Nothing clears it
    // again during the object's life.
    FSecreto = true;
    WriteString(Section, Ident, Valor);
}

void TIniFile::WriteInteger(const QString& Section, const QString& Ident, int Valor)
{
    WriteString(Section, Ident, QString::number(Valor));
}

void TIniFile::WriteBool(const QString& Section, const QString& Ident, bool Valor)
{
    WriteString(Section, Ident, Valor ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& Section, const QString& Ident, double Valor)
{
    WriteString(Section, Ident, FloatToStr(Valor));
}

void TIniFile::WriteDateTime(const QString& Section, const QString& Ident, const QDateTime& Valor)
{
    // Milliseconds are not kept, and an invalid date-time is written as "30/12/1899 00:00:00".
    WriteString(Section, Ident, FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), Valor));
}

bool TIniFile::SectionExists(const QString& Section) const
{
    Recarrega();
    return Secao(Section) >= 0;
}

bool TIniFile::ValueExists(const QString& Section, const QString& Ident) const
{
    Recarrega();
    const qsizetype s = Secao(Section);
    return s >= 0 && Chave(s, Ident) >= 0;
}

QStringList TIniFile::GetStrings() const
{
    Recarrega();
    QStringList r;
    QString nome, chave, valor;
    bool emSecao = false;
    for (const QString& l : FLinhas) {
        if (Cabecalho(l, nome)) {
            if (emSecao)
                r.append(QString());
            r.append(u'[' + nome + u']');
            emSecao = true;
        } else if (emSecao && ChaveValor(l, chave, valor)) {
            // The line goes out untrimmed, unlike in ReadSectionValues, which rebuilds it from the
            // trimmed key and value.
            r.append(l);
        }
    }
    if (emSecao)
        r.append(QString());
    return r;
}

QStringList TIniFile::ReadSections() const
{
    Recarrega();
    QStringList r;
    QString nome;
    for (const QString& l : FLinhas)
        if (Cabecalho(l, nome))
            r.append(nome);
    return r;
}

QStringList TIniFile::ReadSection(const QString& Section) const
{
    QStringList r;
    for (const QString& l : ReadSectionValues(Section))
        r.append(l.left(l.indexOf(u'=')));
    return r;
}

QStringList TIniFile::ReadSectionValues(const QString& Section) const
{
    Recarrega();
    QStringList r;
    const qsizetype s = Secao(Section);
    if (s < 0)
        return r;
    QString chave, valor;
    const qsizetype fim = FimSecao(s);
    // Repeated keys are all listed, although ReadString answers only the first.
    for (qsizetype i = s + 1; i < fim; ++i)
        if (ChaveValor(FLinhas[i], chave, valor))
            r.append(chave + u'=' + valor);
    return r;
}

void TIniFile::EraseSection(const QString& Section)
{
    Recarrega();
    const qsizetype s = Secao(Section);
    if (s < 0)
        return;
    // Removes from the header up to the next header, comments and blank lines included. Only the
    // first section of that name goes; a later duplicate then becomes the one that is read.
    FLinhas.remove(s, FimSecao(s) - s);
    Grava();
}

void TIniFile::DeleteKey(const QString& Section, const QString& Ident)
{
    Recarrega();
    const qsizetype s = Secao(Section);
    const qsizetype k = s < 0 ? -1 : Chave(s, Ident);
    if (k < 0)
        return;
    FLinhas.removeAt(k);
    Grava();
}
