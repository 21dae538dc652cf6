/*
 * Reads XML by searching its bytes for tags, without building a tree. CarregarArquivo fills
 * Arquivo, rExtrai cuts one group out of it or out of an enclosing group, and rCampo and rAtributo
 * then look only inside Grupo, the last group cut. Groups must therefore be extracted from the
 * outside in, and a field read after its own group's rExtrai call. Absent groups and fields give
 * empty or zero results, while dates that cannot be read raise EConvertError.
 */
#include "Leitor.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Exception.h"
#include "FormatoNFe.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QFile>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>

namespace {
// Folds a to z only, so the bytes of multi-byte UTF-8 characters stay as they are and offsets
// found remain valid in the original text.
char MaiusculaAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// The position of Procura in Texto from De on, ASCII letters compared without
// regard to case; -1 when absent.
qsizetype PosSemCaixa(const QByteArray& Texto, const QByteArray& Procura, qsizetype De = 0)
{
    // std::search would report an empty pattern as found at De, and a De past the end would form
    // an invalid iterator.
    if (Procura.isEmpty() || De < 0 || De > Texto.size())
        return -1;
    const auto it = std::search(Texto.cbegin() + De, Texto.cend(), Procura.cbegin(), Procura.cend(),
                                [](char a, char b) { return MaiusculaAscii(a) == MaiusculaAscii(b); });
    return it == Texto.cend() ? -1 : qsizetype(it - Texto.cbegin());
}

QByteArray TrimDireita(const QByteArray& Texto)
{
    // The uchar cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative
    // there and be trimmed as blanks.
    qsizetype n = Texto.size();
    while (n > 0 && uchar(Texto[n - 1]) <= ' ')
        --n;
    return Texto.left(n);
}

// The number at the 1-based position De, Tamanho characters long, of a date or
// time text; EConvertError when it is none.
int Parte(const QString& Conteudo, int De, int Tamanho) { return StrToInt(Conteudo.mid(De - 1, Tamanho)); }

// Ano, Mes and Dia are 1-based positions in the text, not values: 1, 6, 9 read "2024-03-15" and 1,
// 5, 7 read "20240315".
QDate Data(const QString& Conteudo, int Ano, int Mes, int Dia, int TamanhoAno = 4)
{
    const QDate d(Parte(Conteudo, Ano, TamanhoAno), Parte(Conteudo, Mes, 2), Parte(Conteudo, Dia, 2));
    // Numeric parts can still form no date, as in "2024-02-30".
    if (!d.isValid())
        throw EConvertError(QStringLiteral("'%1' não é uma data válida").arg(Conteudo));
    return d;
}

QTime Hora(const QString& Conteudo, int Horas, int Minutos, int Segundos)
{
    const QTime t(Parte(Conteudo, Horas, 2), Parte(Conteudo, Minutos, 2), Parte(Conteudo, Segundos, 2));
    if (!t.isValid())
        throw EConvertError(QStringLiteral("'%1' não é uma hora válida").arg(Conteudo));
    return t;
}
}  // namespace

// Returns true or raises; on an open failure Arquivo keeps its earlier content. The text is stored
// as UTF-8 whatever the file's encoding, because the other methods decode it as such.
bool TLeitor::CarregarArquivo(const QString& CaminhoArquivo)
{
    QFile f(CaminhoLocal(CaminhoArquivo));
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(
            QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2").arg(CaminhoArquivo, f.errorString()));
    const QByteArray bytes = f.readAll();
    QString texto;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        texto = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decodificador(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                                 : QStringConverter::Utf16BE);
        texto = decodificador(bytes.mid(2));
    } else {
        texto = DecodificaPagina(bytes, cpSistema);
    }
    // Line ends become CR LF, one after the last line too.
    QString juntas;
    for (const QString& linha : SeparaLinhas(texto))
        juntas += linha + QStringLiteral("\r\n");
    Arquivo = juntas.toUtf8();
    return true;
}

// Unlike the file overload, this one stores the bytes unconverted, so the stream has to supply
// UTF-8. A seekable device is read from its start, whatever its current position.
bool TLeitor::CarregarArquivo(QIODevice& Stream)
{
    if (!Stream.isOpen())
        Stream.open(QIODevice::ReadOnly);
    if (!Stream.isSequential())
        Stream.seek(0);
    Arquivo = Stream.readAll();
    return true;
}

// Level n is searched in the group last stored at level n - 1, and level 0 is the whole of
// Arquivo. Tag names are case-sensitive here, unlike in rCampo. When no group is found the result
// and Grupo are both empty.
QByteArray TLeitor::rExtrai(int nivel, const QString& TagInicio, const QString& TagFim, int item)
{
    // Levels beyond the list would read or write outside it.
    if (nivel < 1 || nivel > 10)
        throw Exception(QStringLiteral("Nível de leitura %1 fora dos limites (1 a 10)").arg(nivel));

    const QByteArray inicio = Trim(TagInicio).toUtf8();
    const QByteArray fim = Trim(TagFim).isEmpty() ? inicio : Trim(TagFim).toUtf8();
    FNivel[0] = Arquivo;
    QByteArray texto = FNivel[nivel - 1];
    Grupo.clear();

    const QByteArray tagFim = "</" + fim + ">";
    // Earlier items are passed by cutting the text after their end tags: item 3 cuts two, items 0
    // and 1 cut none.
    for (int i = 1; i < item; ++i) {
        const qsizetype pos = texto.indexOf(tagFim);
        texto = texto.mid(pos >= 0 ? pos + tagFim.size() : fim.size() + 2);
    }

    // The first end tag, "</E>" or else "</E:" (the group then runs up to its colon).
    qsizetype posFim = texto.indexOf(tagFim);
    qsizetype fimGrupo = posFim + tagFim.size();
    if (posFim < 0) {
        posFim = texto.indexOf("</" + fim + ":");
        // The 3 counts "</" and the colon: for "ide" the match "</ide:" is 6 bytes long.
        fimGrupo = posFim + fim.size() + 3;
    }
    if (posFim < 0)
        return QByteArray();
    // Cutting the tail keeps the start tag of a later group from being found.
    texto.truncate(fimGrupo + 1);

    // The bare tag is preferred, then one with attributes, then one followed by a colon.
    qsizetype posInicio = texto.indexOf("<" + inicio + ">");
    if (posInicio < 0)
        posInicio = texto.indexOf("<" + inicio + " ");
    if (posInicio < 0)
        posInicio = texto.indexOf("<" + inicio + ":");
    if (posInicio < 0 || posInicio >= fimGrupo)
        return QByteArray();

    FNivel[nivel] = TrimDireita(texto.mid(posInicio, fimGrupo - posInicio));
    Grupo = FNivel[nivel];
    return Grupo;
}

// Finds the first "<TAG>" without attributes in Grupo, ignoring ASCII case. A missing element, a
// missing end tag and an empty element all give the same empty content.
TValorCampo TLeitor::rCampo(TpcnTipoCampo Tipo, const QString& TAG_, const QString& TAGparada)
{
    const QString TAG = Trim(TAG_).toUpper();
    const QByteArray abre = "<" + TAG.toUtf8() + ">";
    const QByteArray fecha = "</" + TAG.toUtf8() + ">";

    qsizetype pos = PosSemCaixa(Grupo, abre);
    const QString parada = Trim(TAGparada);
    if (!parada.isEmpty()) {
        // A field that first appears after the stop tag counts as absent, so a value belonging to
        // a later part of the group is not taken.
        const qsizetype posParada = PosSemCaixa(Grupo, "<" + parada.toUtf8() + ">");
        if (posParada >= 0 && (pos < 0 || posParada < pos))
            pos = -1;
    }
    QString conteudo;
    if (pos >= 0) {
        const qsizetype de = pos + abre.size();
        const qsizetype ate = PosSemCaixa(Grupo, fecha, de);
        if (ate >= 0)
            conteudo = Trim(QString::fromUtf8(Grupo.mid(de, ate - de)));
    }

    // Text and number kinds return from here; date and time kinds go on to the second switch.
    switch (Tipo) {
    case tcStr:
        return DecodificarTextoXML(conteudo);
    case tcEsp:
        return conteudo;
    case tcInt:
        return StrToInt64Def(SoNumeros(conteudo), 0);
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10: {
        double v = 0;
        // Content that is no number gives 0 rather than an exception.
        return TryStrToFloat(conteudo, v) ? v : 0.0;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatHor:
    case tcDatHorCFe:
    case tcHor:
    case tcHorCFe:
    case tcDatVcto:
        break;
    case tcBoolStr:
    case tcStrOrig:
    case tcNumStr:
        throw EConvertError(QStringLiteral("Tag <%1> com conteúdo inválido. %2").arg(TAG, conteudo));
    }

    // Must precede the conversions below, which would raise on empty text.
    if (conteudo.isEmpty())
        return TValorCampo::DataHoraZero();
    switch (Tipo) {
    case tcDat:
        return QDateTime(Data(conteudo, 1, 6, 9), QTime(0, 0));
    case tcDatCFe:
        return QDateTime(Data(conteudo, 1, 5, 7), QTime(0, 0));
    case tcDatHor:
        // An offset after the seconds is ignored.
        return QDateTime(Data(conteudo, 1, 6, 9), Hora(conteudo, 12, 15, 18));
    case tcDatHorCFe:
        return QDateTime(Data(conteudo, 1, 5, 7), Hora(conteudo, 9, 11, 13));
    case tcHor:
        // A time alone is carried on the fixed date DataZero.
        return QDateTime(DataZero, Hora(conteudo, 1, 4, 7));
    case tcHorCFe:
        return QDateTime(DataZero, Hora(conteudo, 1, 3, 5));
    case tcDatVcto:
        // Day first: "15/03/2024" has its year at 7, month at 4 and day at 1.
        return QDateTime(Data(conteudo, 7, 4, 1), QTime(0, 0));
    default:
        return TValorCampo();
    }
}

// CPF is read only when CNPJ is absent or blank. Both are read as text, since tcInt would lose
// leading zeros.
QString TLeitor::rCampoCNPJCPF(const QString& TAGparada)
{
    const QString CNPJ = rCampo(tcStr, QStringLiteral("CNPJ"), TAGparada).AsString();
    if (!Trim(CNPJ).isEmpty())
        return CNPJ;
    return rCampo(tcStr, QStringLiteral("CPF"), TAGparada).AsString();
}

QString TLeitor::rAtributo(const QString& Atributo_, const QString& Tag_)
{
    const QString Atributo = Trim(Atributo_);
    const QString Tag = Trim(Tag_);
    if (Atributo.isEmpty())
        return QString();

    const QByteArray nome = Atributo.toUtf8();
    QByteArray achado;
    // Leaves in achado the form that matched, "name=" or "name ", because its length is needed to
    // step past it.
    const auto procura = [&](qsizetype De) -> qsizetype {
        if (Atributo.endsWith(u'=')) {
            achado = nome;
            return Grupo.indexOf(achado, De);
        }
        achado = nome + "=";
        const qsizetype pos = Grupo.indexOf(achado, De);
        if (pos >= 0)
            return pos;
        achado = nome + " ";
        return Grupo.indexOf(achado, De);
    };

    // An occurrence before Tag belongs to an earlier element, so the search is repeated from Tag
    // on.
    qsizetype pos = procura(0);
    const qsizetype posTag = Tag.isEmpty() ? -1 : Grupo.indexOf(Tag.toUtf8());
    if (pos >= 0 && posTag >= 0 && pos < posTag)
        pos = procura(posTag);
    if (pos < 0)
        return QString();

    const QByteArray resto = Grupo.mid(pos + achado.size()).trimmed();
    const qsizetype duplas = resto.indexOf('"');
    const qsizetype simples = resto.indexOf('\'');
    qsizetype abre = duplas;
    // The quote that comes first delimits the value and only the same one closes it, so "D'Agua"
    // in double quotes keeps its apostrophe.
    if (abre < 0 || (simples >= 0 && simples < abre))
        abre = simples;
    if (abre < 0)
        return QString();
    const qsizetype fecha = resto.indexOf(resto[abre], abre + 1);
    if (fecha < 0)
        return QString();
    const QString valor = TrimLeft(QString::fromUtf8(resto.mid(abre + 1, fecha - abre - 1)));
    return valor.isEmpty() ? QString() : DecodificarTextoXML(valor);
}

// Gives a 1-based position, 0 when absent or when SubStr is empty. Advancing by one character
// counts overlaps: "aa" in "aaa" gives 2.
int TLeitor::PosLast(const QString& SubStr, const QString& S)
{
    if (SubStr.isEmpty())
        return 0;
    qsizetype ultima = -1;
    for (qsizetype pos = S.indexOf(SubStr); pos >= 0; pos = S.indexOf(SubStr, pos + 1))
        ultima = pos;
    return int(ultima + 1);
}
