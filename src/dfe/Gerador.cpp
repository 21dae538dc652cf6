/*
 * Builds a document in memory in two forms at once, the XML and a text of records separated by
 * "|", while a writer calls group and field methods in document order. Opening a group appends its
 * record templates and remembers where they start; each field is formatted by kind, checked
 * against its limits, put into those records and written as an element. Problems do not stop the
 * writing but gather in ListaDeAlertas, and SomenteValidar leaves only that effect. Once all
 * fields are written, gtAjustarRegistros completes the text form, and SalvarArquivo stores either
 * buffer.
 */
#include "Gerador.h"

#include "Caminhos.h"
#include "CodePage.h"
#include "Decimal.h"
#include "Exception.h"
#include "FormatoNFe.h"
#include "Formatacao.h"
#include "Textos.h"

#include <QFile>
#include <QHash>

namespace {
const QString CRLF = QStringLiteral("\r\n");
// The end of a placeholder of the text form: "|" + field name + "¨".
const QChar FimMarcador = QChar(0x00A8);
constexpr int cPaisBrasil = 1058;

// True when Tag begins with one of the items of Lista ("|a|b|"; the text after
// the last "|" is ignored, empty items match nothing).
bool ComecaComItem(const QString& Lista, const QString& Tag)
{
    const qsizetype ultima = Lista.lastIndexOf(u'|');
    // A list without a leading "|" or with that single "|" alone holds no items.
    if (!Lista.startsWith(u'|') || ultima <= 0)
        return false;
    const QStringList itens = Lista.mid(1, ultima - 1).split(u'|');
    // Items match as prefixes, so "det" also covers "detPag". A closing tag is matched with its
    // slash, so it needs an item of its own.
    for (const QString& item : itens)
        if (!item.isEmpty() && Tag.startsWith(item))
            return true;
    return false;
}

// The lines, each followed by CR LF.
QString JuntaLinhas(const QStringList& Linhas)
{
    QString r;
    for (const QString& l : Linhas)
        r += l + CRLF;
    return r;
}

// '0' on the left up to Tamanho characters, after a minus sign when there is one.
QString ZerosAte(const QString& Texto, int Tamanho)
{
    if (Texto.size() >= Tamanho)
        return Texto;
    // The sign stays in front and counts towards the width: "-5" in four places becomes "-005".
    if (Texto.startsWith(u'-'))
        return u'-' + ZerosEsquerda(Texto.mid(1), Tamanho - 1);
    return ZerosEsquerda(Texto, Tamanho);
}

// The number with exactly Decimais decimals, rounded on its decimal value (an
// exact half away from zero), DecimalChar as separator and no thousands
// separator. With Suprimir a whole result loses its decimals ("3").
QString TextoDecimal(const TValorCampo& Valor, int Decimais, QChar DecimalChar, bool Suprimir)
{
    TFormatSettings formato;
    formato.DecimalSeparator = DecimalChar;
    // The mask carries one zero per decimal, so trailing zeros are always written and the test
    // under Suprimir can count them.
    const QString mascara = QStringLiteral("0.") + QString(Decimais, u'0');
    bool ehMoeda = false;
    Currency moeda;
    double real = 0;
    // A value that is no number counts as 0.
    Valor.ParaNumero(ehMoeda, moeda, real);
    QString r;
    // Currency holds four decimals, so with four or more there is nothing to round and the mask
    // only adds zeros.
    if (ehMoeda)
        r = FormatCurr(mascara, Decimais < 4 ? ArredondaDecimais(moeda, Decimais, raMeioAcima) : moeda, formato);
    else
        r = FormatFloat(mascara, ArredondaDecimais(real, Decimais, raMeioAcima), formato);
    if (Suprimir) {
        const qsizetype sep = r.indexOf(DecimalChar);
        // The decimals go only when all of them are zero: with two, "3.00" becomes "3", while
        // "3.50" stays whole.
        if (sep >= 0 && r.mid(sep + 1).count(u'0') == Decimais)
            r.truncate(sep);
    }
    return r;
}

bool ValorZero(const TValorCampo& Valor)
{
    // The stored value is tested and not its rounded text, so 0.001 in a field of two decimals is
    // no zero even though it is written as "0.00".
    bool ehMoeda = false;
    Currency moeda;
    double real = 0;
    Valor.ParaNumero(ehMoeda, moeda, real);
    return ehMoeda ? moeda.Raw() == 0 : real == 0;
}

int DecimaisDoTipo(TpcnTipoCampo Tipo)
{
    switch (Tipo) {
    case tcDe2:
        return 2;
    case tcDe3:
        return 3;
    case tcDe4:
        return 4;
    case tcDe6:
        return 6;
    case tcDe10:
        return 10;
    default:
        return -1;
    }
}

QString Dois(int Valor) { return ZerosEsquerda(qint64(Valor), 2); }
QString Quatro(int Valor) { return ZerosEsquerda(qint64(Valor), 4); }
}  // namespace

QString TGerador::Identacao() const
{
    // The level can fall below zero through the extra decrements in wGrupo, so the width is held
    // at 0 or more.
    return QString(qMax(0, Opcoes.TamanhoIdentacao * FNivelIdentacao), u' ');
}

void TGerador::EscreveXML(const QString& Texto) { ArquivoFormatoXML += Texto.toUtf8(); }

void TGerador::wGrupo(const QString& TAG, const QString& ID, bool Identar)
{
    // Has to come before the attribute is passed to gtCampo, which writes into the records of the
    // group named here.
    gtNivel(ID);

    // The first attribute of the group goes to the text form.
    if (TAG.contains(QLatin1StringView("=\"")) || TAG.contains(QLatin1StringView("= \""))) {
        // For a tag such as infNFe versao="4.00" the name is what lies between the first blank and
        // the '=', and the value what lies between the first two quotes: versao and 4.00.
        const qsizetype branco = TAG.indexOf(u' ');
        const qsizetype igual = TAG.indexOf(u'=', branco + 1);
        const qsizetype aspas1 = TAG.indexOf(u'"');
        const qsizetype aspas2 = TAG.indexOf(u'"', aspas1 + 1);
        if (branco >= 0 && igual > branco && aspas2 > aspas1)
            gtCampo(TAG.mid(branco + 1, igual - branco - 1), TAG.mid(aspas1 + 1, aspas2 - aspas1 - 1));
    }

    const bool fechamento = TAG.startsWith(u'/');
    // FTagNivel is the path of open groups that alerts show in place of %TAGNIVEL%.
    if (!ComecaComItem(FIgnorarTagNivel, TAG)) {
        if (!fechamento) {
            FTagNivel += u'<' + TAG + u'>';
        } else if (TAG.mid(1).startsWith(QLatin1StringView("det"))) {
            // A det group may be opened with an attribute, so its text in the path is not simply
            // "<det>". Cutting from the first "<det" removes it together with anything still
            // nested in it.
            const qsizetype det = FTagNivel.indexOf(QLatin1StringView("<det"));
            if (det >= 0)
                FTagNivel.truncate(det);
        } else {
            const QString aberta = u'<' + TAG.mid(1) + u'>';
            const qsizetype pos = FTagNivel.indexOf(aberta);
            if (pos >= 0)
                FTagNivel.remove(pos, aberta.size());
        }
    }

    // A closing tag goes down a level before it is written and an opening one goes up after it,
    // which puts both in the same column.
    if (Identar && fechamento)
        --FNivelIdentacao;
    // For a listed opening tag with Identar this cancels the later increment: the tag is written
    // one level further out and its contents stay at the level that was in force before it.
    if (ComecaComItem(FIgnorarTagIdentacao, TAG))
        --FNivelIdentacao;

    // The path and the level above are kept up even when only validating, since the alerts need
    // the path.
    if (!Opcoes.SomenteValidar) {
        if (Opcoes.IdentarXML)
            EscreveXML(Identacao() + u'<' + TAG + u'>' + CRLF);
        else
            EscreveXML(u'<' + TAG + u'>');
    }

    if (Identar && !fechamento)
        ++FNivelIdentacao;
}

void TGerador::wCampo(TpcnTipoCampo Tipo, const QString& ID_, const QString& TAG_, int min, int max, int ocorrencias,
                      const TValorCampo& valor, const QString& Descricao, bool ParseTextoXML, const QString& Atributo_)
{
    const QString ID = Trim(ID_);
    const QString TAG = Trim(TAG_);
    const QString Atributo = Trim(Atributo_);
    // One or more occurrences make the field required: an empty value then still produces an
    // element, whereas an optional one is left out.
    const bool obrigatorio = ocorrencias >= 1;

    QString conteudo;
    bool vazio = false;
    int minimo = min;
    int maximo = max;

    switch (Tipo) {
    // Each kind sets conteudo, the text to be written, and vazio, which decides between alert,
    // empty element and no element further down.
    case tcStr:
        conteudo = Trim(valor.AsString());
        vazio = conteudo.isEmpty();
        break;
    case tcInt: {
        const qint64 v = valor.AsInteger();
        conteudo = ZerosAte(QString::number(v), min);
        // Zero counts as missing only in an optional field; a required zero is written, padded to
        // min, so 0 with min 3 gives "000".
        vazio = v == 0 && !obrigatorio;
        break;
    }
    case tcDat:
    case tcDatCFe:
    case tcDatVcto: {
        const QDateTime dh = valor.AsDateTime();
        const QDate d = dh.date();
        if (Tipo == tcDat)
            conteudo = Quatro(d.year()) + u'-' + Dois(d.month()) + u'-' + Dois(d.day());
        else if (Tipo == tcDatCFe)
            conteudo = Quatro(d.year()) + Dois(d.month()) + Dois(d.day());
        else
            conteudo = Dois(d.day()) + u'/' + Dois(d.month()) + u'/' + Quatro(d.year());
        vazio = TValorCampo::DataVazia(dh);
        break;
    }
    case tcDatHor:
    case tcDatHorCFe: {
        const QDateTime dh = valor.AsDateTime();
        const QDate d = dh.date();
        const QTime t = dh.time();
        if (Tipo == tcDatHor)
            conteudo = Quatro(d.year()) + u'-' + Dois(d.month()) + u'-' + Dois(d.day()) + u'T' + Dois(t.hour()) + u':' +
                       Dois(t.minute()) + u':' + Dois(t.second());
        else
            // No writer passes this kind; it takes the compact form of its
            // date and time kinds, "yyyymmddhhnnss".
            conteudo = Quatro(d.year()) + Dois(d.month()) + Dois(d.day()) + Dois(t.hour()) + Dois(t.minute()) +
                       Dois(t.second());
        vazio = TValorCampo::DataVazia(dh);
        break;
    }
    case tcHor:
    case tcHorCFe: {
        const QTime t = valor.AsDateTime().time();
        const QString separador = Tipo == tcHor ? QStringLiteral(":") : QString();
        conteudo = Dois(t.hour()) + separador + Dois(t.minute()) + separador + Dois(t.second());
        // Midnight counts as empty, whether the field is required or not.
        vazio = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
        break;
    }
    case tcEsp:
        conteudo = Trim(valor.AsString());
        if (!ValidarDigitos(conteudo))
            wAlerta(ID, TAG, Descricao, ERR_MSG_INVALIDO);
        vazio = valor.AsString().isEmpty();
        break;
    case tcDe2:
    case tcDe3:
    case tcDe4:
    case tcDe6:
    case tcDe10:
        // The limits count digits; the separator comes on top.
        if (!Opcoes.SuprimirDecimais) {
            ++minimo;
            ++maximo;
        }
        // With two decimals and a minimum of 4 digits, minimo is 5 here, and 1.5 comes out as
        // "01.50".
        conteudo = ZerosAte(TextoDecimal(valor, DecimaisDoTipo(Tipo), Opcoes.DecimalChar, Opcoes.SuprimirDecimais),
                            minimo);
        // As with tcInt, a required zero is a value and is written.
        vazio = ValorZero(valor) && !obrigatorio;
        break;
    case tcBoolStr:
        // vazio stays false for this kind, so an optional false is still written as "false".
        conteudo = valor.AsBoolean() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case tcStrOrig:
        // The value is not trimmed here, but blanks at its ends reach the XML only with
        // ParseTextoXML off, because FiltrarTextoXML trims.
        conteudo = valor.AsString();
        vazio = conteudo.isEmpty();
        break;
    case tcNumStr:
        conteudo = Trim(valor.AsString());
        // Decided before the padding, as the added zeros would make an empty value look filled.
        vazio = conteudo.isEmpty();
        conteudo = ZerosAte(conteudo, min);
        break;
    }

    // Checks on the content as formatted, before any filtering.
    QString alerta;
    // A minimum of 0 silences the alert for an empty required field; wCampoCNPJCPF and the foreign
    // branch of wCampoDocumento rely on that. A content of one character never counts as too
    // short.
    if (obrigatorio && vazio && minimo > 0)
        alerta = ERR_MSG_VAZIO;
    else if (conteudo.size() < minimo && conteudo.size() > 1)
        alerta = ERR_MSG_MENOR;
    // Comes last and so replaces an alert chosen above.
    if (conteudo.size() > maximo)
        alerta = ERR_MSG_MAIOR;
    // Only the size alerts quote the value, and in the form it was passed in, not as formatted.
    if (!alerta.isEmpty() && alerta != ERR_MSG_VAZIO && !vazio)
        alerta += QStringLiteral(" [") + valor.AsString() + u']';
    // Called on every field; wAlerta ignores an empty message.
    wAlerta(ID, TAG, Descricao, alerta);

    if (Opcoes.SomenteValidar)
        return;

    // The text form gets the content unescaped. An empty field is passed on too, so that its
    // placeholder is cleared before the method may return.
    gtCampo(TAG, vazio ? QString() : conteudo);

    const QString comAtributo = Atributo.isEmpty() ? TAG : TAG + u' ' + Atributo;
    if (vazio) {
        if (!obrigatorio)
            return;
        const QString vaziaLonga = u'>' + QStringLiteral("</") + TAG + u'>';
        if (Opcoes.IdentarXML)
            EscreveXML(Identacao() + u'<' + TAG + (Opcoes.TagVaziaNoFormatoResumido ? QStringLiteral("/>") : vaziaLonga) +
                       CRLF);
        else
            EscreveXML(u'<' + comAtributo + (Opcoes.TagVaziaNoFormatoResumido ? QStringLiteral("/>") : vaziaLonga));
        return;
    }

    // Line breaks become ";" on this path. With ParseTextoXML off the content enters the element
    // untouched, so the caller must supply text that is already valid in XML. The limits were
    // measured before this step, so "&" counted as one character although it is written as five.
    const QString texto = ParseTextoXML ? FiltrarTextoXML(Opcoes.RetirarEspacos, conteudo, Opcoes.RetirarAcentos, true,
                                                          QStringLiteral(";"))
                                        : conteudo;
    // The attribute belongs to the opening tag alone, so the closing one uses the bare TAG.
    const QString elemento = u'<' + comAtributo + u'>' + texto + QStringLiteral("</") + TAG + u'>';
    if (Opcoes.IdentarXML)
        EscreveXML(Identacao() + elemento + CRLF);
    else
        EscreveXML(elemento);
}

void TGerador::wAlerta(const QString& ID, const QString& TAG, const QString& Descricao, const QString& Alerta)
{
    // Lets callers pass the result of a check without testing it first.
    if (Trim(Alerta).isEmpty())
        return;
    QString s = Opcoes.FormatoAlerta;
    // "%TAG%" is not part of "%TAGNIVEL%", because the closing percent sign differs, so the two
    // replacements do not disturb each other.
    s.replace(QLatin1StringView("%TAGNIVEL%"), FTagNivel);
    s.replace(QLatin1StringView("%TAG%"), TAG);
    s.replace(QLatin1StringView("%ID%"), ID);
    s.replace(QLatin1StringView("%MSG%"), Alerta);
    s.replace(QLatin1StringView("%DESCRICAO%"), Trim(Descricao));
    ListaDeAlertas.append(s);
}

void TGerador::wCampoCNPJCPF(const QString& ID1, const QString& ID2, const QString& CNPJCPF, bool obrigatorio,
                             bool PreencheZeros)
{
    QString s = SoNumeros(Trim(CNPJCPF));
    const qsizetype n = s.size();
    const int ocorrencias = obrigatorio ? 1 : 0;
    // The number of digits alone chooses the element: 1 to 11 make a CPF, none or more than 11 a
    // CNPJ.
    if (n >= 1 && n <= 11) {
        if (PreencheZeros && n != 11)
            s = ZerosEsquerda(s, 11);
        wCampo(tcStr, ID2, QStringLiteral("CPF"), 0, 11, ocorrencias, s);
        if (!CPFValido(s))
            wAlerta(ID2, QStringLiteral("CPF"), QStringLiteral("CPF"), ERR_MSG_INVALIDO);
    } else {
        // With PreencheZeros a missing document becomes fourteen zeros when required and stays
        // empty when optional; more than fourteen digits are cut to the first fourteen.
        if (PreencheZeros && (obrigatorio || n > 0) && n != 14)
            s = n < 14 ? ZerosEsquerda(s, 14) : s.left(14);
        wCampo(tcStr, ID1, QStringLiteral("CNPJ"), 0, 14, ocorrencias, s);
        // n is the count before the padding, so the zeros that stand for a missing document raise
        // no alert here.
        if (n > 0 && !CNPJValido(s))
            wAlerta(ID1, QStringLiteral("CNPJ"), QStringLiteral("CNPJ"), ERR_MSG_INVALIDO);
    }
    // Looks at the text after the padding, so it reports lengths such as 9 or 12 that were left
    // unfilled, in addition to the alert for the single document.
    if (s.size() != 0 && s.size() != 11 && s.size() != 14)
        wAlerta(ID1 + u'-' + ID2, QStringLiteral("CNPJ-CPF"), QStringLiteral("CNPJ/CPF"), ERR_MSG_INVALIDO);
}

void TGerador::wCampoDocumento(const QString& ID, const QString& TAG, const QString& Descricao, int Tamanho,
                              bool (*Valido)(const QString&), const QString& Documento, int cPais, bool obrigatorio)
{
    // For another country the document is ignored and an empty element is written: one occurrence
    // makes it required, and the minimum of 0 keeps it free of alerts.
    if (cPais == cPaisBrasil) {
        const QString s = SoNumeros(Trim(Documento));
        wCampo(tcEsp, ID, TAG, Tamanho, Tamanho, obrigatorio ? 1 : 0, s, Descricao);
        if (!Valido(s))
            wAlerta(ID, TAG, Descricao, ERR_MSG_INVALIDO);
    } else {
        wCampo(tcStr, ID, TAG, 0, 0, 1, QString(), Descricao);
    }
}

void TGerador::wCampoCNPJ(const QString& ID, const QString& CNPJ, int cPais, bool obrigatorio)
{
    wCampoDocumento(ID, QStringLiteral("CNPJ"), QStringLiteral("CNPJ(MF)"), 14, CNPJValido, CNPJ, cPais, obrigatorio);
}

void TGerador::wCampoCPF(const QString& ID, const QString& CPF, int cPais, bool obrigatorio)
{
    wCampoDocumento(ID, QStringLiteral("CPF"), QStringLiteral("CPF"), 11, CPFValido, CPF, cPais, obrigatorio);
}

void TGerador::wTexto(const QByteArray& Texto)
{
    // The bytes are appended as they are, with no escaping and no alert. They must be UTF-8, the
    // encoding SalvarArquivo assumes for the buffer.
    if (!Opcoes.SomenteValidar)
        ArquivoFormatoXML += Texto;
}

void TGerador::wTexto(const QString& Texto) { wTexto(Texto.toUtf8()); }

void TGerador::wCampoNFSe(TpcnTipoCampo Tipo, const QString& ID, const QString& TAG, int min, int max,
                          int ocorrencias, const TValorCampo& valor, const QString& Descricao, bool ParseTextoXML,
                          const QString& Atributo)
{
    // Trimmed before the prefix is added, since a blank in front would otherwise end up inside the
    // name where wCampo's own Trim cannot reach it.
    wCampo(Tipo, ID, Prefixo + Trim(TAG), min, max, ocorrencias, valor, Descricao, ParseTextoXML, Atributo);
}

void TGerador::wGrupoNFSe(const QString& TAG, const QString& ID, bool Identar)
{
    // The prefix belongs after the slash: with "ns:" the tag "/Rps" becomes "/ns:Rps".
    if (TAG.startsWith(u'/'))
        wGrupo(u'/' + Prefixo + TAG.mid(1), ID, Identar);
    else
        wGrupo(Prefixo + TAG, ID, Identar);
}

void TGerador::gtNivel(const QString& ID)
{
    // Kept in upper case because the record ids are compared in upper case, and set even when
    // there is no text form to write.
    FIDNivel = ID.toUpper();
    if (Opcoes.SomenteValidar || LayoutArquivoTXT.isEmpty())
        return;
    QString novas;
    int quantas = 0;
    if (!ID.isEmpty()) {
        const QString marca = u'<' + FIDNivel + u'>';
        // A group may own several templates; each one that carries its id is copied, placeholders
        // included, for gtCampo to fill.
        for (const QString& modelo : LayoutArquivoTXT)
            if (modelo.toUpper().contains(marca)) {
                novas += modelo + u'\r';
                ++quantas;
            }
    }
    if (quantas > 0)
        ArquivoFormatoTXT += novas.toUtf8();
    // Index of the first record just added: with five lines before and two templates the count is
    // 7 and the start is 5. A group without templates starts past the last line, so its fields
    // change nothing.
    FInicioInstancia = SeparaLinhas(QString::fromUtf8(ArquivoFormatoTXT)).size() - quantas;
}

void TGerador::SetIDNivel(const QString& ID)
{
    // Returns to a group opened earlier so that further fields reach its records, without adding
    // new ones as gtNivel does.
    FIDNivel = ID.toUpper();
    if (Opcoes.SomenteValidar || LayoutArquivoTXT.isEmpty())
        return;
    // The records of the latest instance of the group: the last run of lines
    // that carry its id.
    const QStringList linhas = SeparaLinhas(QString::fromUtf8(ArquivoFormatoTXT));
    const QString marca = u'<' + FIDNivel + u'>';
    qsizetype i = linhas.size() - 1;
    while (i >= 0 && !linhas[i].toUpper().contains(marca))
        --i;
    if (i < 0) {
        // No record carries the id, so the start is placed past the end and gtCampo finds nothing
        // to fill.
        FInicioInstancia = linhas.size();
        return;
    }
    // Climbs to the first line of the run, since a group with several templates has its records
    // one below the other.
    while (i > 0 && linhas[i - 1].toUpper().contains(marca))
        --i;
    FInicioInstancia = i;
}

void TGerador::gtCampo(const QString& Tag, const QString& ConteudoProcessado)
{
    if (Opcoes.SomenteValidar || LayoutArquivoTXT.isEmpty())
        return;
    QStringList linhas = SeparaLinhas(QString::fromUtf8(ArquivoFormatoTXT));
    const QString marcaNivel = u'<' + FIDNivel + u'>';
    // The end mark is part of the search, so the field CNPJ does not match a longer name that
    // begins with the same letters.
    const QString procura = u'|' + Tag.toUpper() + FimMarcador;
    const QString marcador = u'|' + Trim(Tag).toUpper() + FimMarcador;
    // Only the records of the group instance being written: an earlier
    // instance of the same group (the item before) keeps its own values.
    for (qsizetype i = qMax<qsizetype>(0, FInicioInstancia); i < linhas.size(); ++i) {
        QString& linha = linhas[i];
        if (!linha.contains(marcaNivel) || !linha.toUpper().contains(procura))
            continue;
        const qsizetype pos = linha.indexOf(marcador);
        // The name and its end mark give way to the value: "|XNOME¨|" with "ABC" becomes "|ABC|".
        // The placeholder is then gone, so a later write of the same field to this record finds
        // nothing to replace.
        if (pos >= 0)
            linha.replace(pos, marcador.size(), u'|' + ConteudoProcessado);
    }
    ArquivoFormatoTXT = JuntaLinhas(linhas).toUtf8();
}

void TGerador::gtAjustarRegistros(const QString& ID)
{
    // Meant to run once all fields are written. The steps depend on their order, as dropping
    // unused records compares them with the templates and must precede any other change to the
    // lines.
    QStringList linhas = SeparaLinhas(QString::fromUtf8(ArquivoFormatoTXT));

    // Records none of whose fields was written.
    QStringList restantes;
    // A record equal to its template was never touched. One whose field was written with an empty
    // value differs from it and stays, as does a record that has no placeholders at all.
    for (const QString& linha : linhas)
        if (!(linha.contains(FimMarcador) && LayoutArquivoTXT.contains(linha)))
            restantes.append(linha);

    const QString marcaId = QStringLiteral("^ID^");
    // Only the first "^ID^" of each record is replaced, and not one at the very start of the line.
    for (QString& linha : restantes) {
        const qsizetype pos = linha.indexOf(marcaId, 1);
        if (pos >= 1)
            linha.replace(pos, marcaId.size(), ID);
    }

    // The placeholders of the templates, each as often as the templates hold
    // it; every one still in a record is emptied once.
    QHash<QString, int> marcadores;
    // Keeps the placeholders in the order they are first met, because a QHash gives no defined
    // order when iterated.
    QStringList ordem;
    for (const QString& modelo : LayoutArquivoTXT) {
        qsizetype de = modelo.indexOf(u'|');
        while (de >= 0) {
            const qsizetype ate = modelo.indexOf(FimMarcador, de + 1);
            if (ate < 0)
                break;
            // Holds everything from the "|" to the end mark, the same shape gtCampo searches for.
            const QString marcador = modelo.mid(de, ate - de + 1);
            if (!marcadores.contains(marcador))
                ordem.append(marcador);
            ++marcadores[marcador];
            de = modelo.indexOf(u'|', ate + 1);
        }
    }
    for (QString& linha : restantes)
        for (const QString& marcador : ordem)
            for (int k = marcadores.value(marcador); k > 0; --k) {
                const qsizetype pos = linha.indexOf(marcador);
                if (pos < 0)
                    break;
                // The separator stays, so an unwritten field still takes its place and the later
                // ones keep their positions.
                linha.replace(pos, marcador.size(), QStringLiteral("|"));
            }

    // The layout id goes; the record name gets its last letter back in lower case ("B20a").
    for (QString& linha : restantes) {
        const qsizetype fim = linha.indexOf(u'>');
        if (fim < 0)
            continue;
        // The id was what gtCampo and SetIDNivel used to find the record, so this has to follow
        // all field writing: "<B20A>B20A|" is reduced to "B20A|".
        linha = Trim(linha.mid(fim + 1));
        const qsizetype barra = linha.indexOf(u'|');
        const qsizetype tamanho = barra >= 0 ? barra : linha.size();
        // Names of one or two characters and names that end in a digit stay as they are, as does
        // the heading "NOTA FISCAL"; "B20A" becomes "B20a".
        if (tamanho >= 3 && !linha[tamanho - 1].isDigit() &&
            linha.left(tamanho).toUpper() != QLatin1StringView("NOTA FISCAL"))
            linha[tamanho - 1] = linha[tamanho - 1].toLower();
    }

    ArquivoFormatoTXT = JuntaLinhas(restantes).toUtf8();
    // Forgets the last group, whose line index no longer applies after records were removed; the
    // next gtNivel or SetIDNivel sets it again when there is a layout to fill.
    FInicioInstancia = -1;
}

bool TGerador::SalvarArquivo(const QString& CaminhoArquivo, TpcnFormatoGravacao FormatoGravacao) const
{
    // Any format but fgTXT saves the XML.
    const QByteArray& texto = FormatoGravacao == fgTXT ? ArquivoFormatoTXT : ArquivoFormatoXML;
    const QString caminho = CaminhoLocal(CaminhoArquivo);
    QFile f(caminho);
    // An existing file is emptied at this point, so a failure while writing does not leave the
    // former content behind.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EFOpenError(
            QStringLiteral("Não foi possível criar o arquivo \"%1\": %2").arg(CaminhoArquivo, f.errorString()));
    // The buffers are UTF-8 but the file is written in the system code page, with one more line
    // end after the text.
    const QByteArray bytes = CodificaPagina(QString::fromUtf8(texto), cpSistema) + "\r\n";
    if (f.write(bytes) != bytes.size())
        throw EFOpenError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(CaminhoArquivo, f.errorString()));
    // Failure is reported by EFOpenError, for opening and writing alike, and never by a false
    // result.
    return true;
}
