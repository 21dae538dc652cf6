// The V&SPague frame and the response built from its result parameters.
#include "ZIVoTEFDVeSPague.h"

#include "CodePage.h"

#include <QDate>
#include <QTime>

namespace {

// Gives 0 to 15, or -1 for anything that is not a hexadecimal digit. Desescapa tests for that -1
// before it combines two digits.
int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Every "\x" with two hexadecimal digits turned into that byte.
QByteArray Desescapa(const QByteArray& B)
{
    QByteArray r;
    r.reserve(B.size());
    for (qsizetype i = 0; i < B.size(); ++i) {
        // All four characters must be present. The size test comes first so the later indexes stay
        // inside the array, and an escape cut short at the end is copied as plain text.
        if (B[i] == '\\' && i + 3 < B.size() && (B[i + 1] == 'x' || B[i + 1] == 'X') && Hex(B[i + 2]) >= 0 &&
            Hex(B[i + 3]) >= 0) {
            // "\x41" gives 4 * 16 + 1 = 65, the letter A. Skipping the three extra characters
            // means the new byte is not scanned again, so a decoded backslash cannot start another
            // escape.
            r.append(char(Hex(B[i + 2]) * 16 + Hex(B[i + 3])));
            i += 3;
        } else {
            r.append(B[i]);
        }
    }
    return r;
}

// Byte 10 becomes "\x0A". The padding to two digits matters because Desescapa accepts an escape
// only with both digits present.
void EscapaByte(QByteArray& Saida, unsigned char c)
{
    if (c < 32 || c > 127)
        Saida += "\\x" + QByteArray::number(c, 16).toUpper().rightJustified(2, '0');
    else
        Saida += char(c);
}

const QString NomeSequencial = QStringLiteral("sequencial");
const QString NomeRetorno = QStringLiteral("retorno");
// These two names replace the pair above while fIsColeta is set, so the flag must be right before
// a number or return code is read or written.
const QString ColetaSequencial = QStringLiteral("automacao_coleta_sequencial");
const QString ColetaRetorno = QStringLiteral("automacao_coleta_retorno");

}  // namespace

// ---- encodings

QString TZIVoTEFDVeSPagueCmd::Escapa(const QString& Texto)
{
    QByteArray r;
    for (const char c : CodificaPagina(Texto, cpSistema))
        EscapaByte(r, static_cast<unsigned char>(c));
    // After the escaping no byte is above 127, so Latin-1 converts the text without loss.
    return QString::fromLatin1(r);
}

// Takes off at most one quote at each end and only then decodes the escapes, so a quote written as
// "\x22" at the edge of the value survives. The trip through the code page is needed because an
// escape stands for a byte of cpSistema, not for a Unicode character.
QString TZIVoTEFDVeSPagueCmd::TextoDeValor(const QString& Valor)
{
    QString t = Valor.trimmed();
    if (t.startsWith(u'"'))
        t.remove(0, 1);
    if (t.endsWith(u'"'))
        t.chop(1);
    return DecodificaPagina(Desescapa(CodificaPagina(t, cpSistema)), cpSistema);
}

double TZIVoTEFDVeSPagueCmd::NumeroDeTexto(const QString& Texto)
{
    QString t = Texto.trimmed();
    // Either sign alone is the decimal separator: "12,50" gives 12.5. With both present, as in
    // "1.234,56", the text counts as unreadable and gives 0.
    if (t.contains(u'.') && t.contains(u','))
        return 0;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0;
}

QString TZIVoTEFDVeSPagueCmd::TextoDeNumero(double Valor)
{
    // Fifteen significant digits keep 0.1 as "0.1". From 1e15 up the result has an exponent, which
    // the second conversion replaces with plain digits and no decimals.
    QString t = QString::number(Valor, 'g', 15);
    if (t.contains(u'e'))
        t = QString::number(Valor, 'f', 0);
    return t;
}

// The separator found picks the date format, and a date is required: a time alone gives an invalid
// QDateTime. A date without a colon after it gets midnight.
QDateTime TZIVoTEFDVeSPagueCmd::DataHoraDeTexto(const QString& Texto)
{
    const QString t = Texto.trimmed();
    QDate data;
    if (t.contains(u'-'))
        data = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    else if (t.contains(u'/'))
        data = QDate::fromString(t.left(10), QStringLiteral("dd/MM/yyyy"));
    if (!data.isValid())
        return QDateTime();
    QTime hora(0, 0);
    // The fields are found by their distance from the first colon. In "2024-03-05 14:07:09.250" it
    // is at 13, so the hour starts at 11, the minutes at 14, the seconds at 17 and the
    // milliseconds at 20.
    const qsizetype p = t.indexOf(u':');
    if (p >= 0) {
        // Only the milliseconds may be missing, so their flag starts true. "14:07" without seconds
        // fails the check below and makes the whole value invalid instead of falling back to
        // midnight.
        bool ok[4] = {false, false, false, true};
        const int h = p >= 2 ? t.mid(p - 2, 2).toInt(&ok[0]) : 0;
        const int n = t.mid(p + 1, 2).toInt(&ok[1]);
        const int s = t.mid(p + 4, 2).toInt(&ok[2]);
        const QString z = t.mid(p + 7, 3);
        const int ms = z.isEmpty() ? 0 : z.toInt(&ok[3]);
        hora = QTime(h, n, s, ms);
        if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || !hora.isValid())
            return QDateTime();
    }
    return QDateTime(data, hora);
}

// ---- the frame

void TZIVoTEFDVeSPagueCmd::Clear()
{
    fParams.clear();
    // Zero makes Sequencial() read the number from the next frame. It also restarts the count, so
    // a SetServico straight after Clear sends number 1.
    fSequencial = 0;
    fIsColeta = false;
}

QString TZIVoTEFDVeSPagueCmd::ValorBruto(const QString& Nome) const
{
    // With the "=" in the prefix, a name does not match a longer one that begins the same way. The
    // match is case-sensitive and the first line wins; an absent name gives the same empty result
    // as an empty value.
    const QString prefixo = Nome + u'=';
    for (const QString& l : fParams)
        if (l.startsWith(prefixo))
            return l.mid(prefixo.size());
    return QString();
}

// Replaces an existing line where it stands, so a name is not repeated and the order of the frame
// holds. The value must come already quoted, since nothing is added here.
void TZIVoTEFDVeSPagueCmd::GravaLinha(const QString& Nome, const QString& ValorCodificado)
{
    const QString prefixo = Nome + u'=';
    const QString linha = prefixo + ValorCodificado;
    for (QString& l : fParams) {
        if (l.startsWith(prefixo)) {
            l = linha;
            return;
        }
    }
    fParams << linha;
}

void TZIVoTEFDVeSPagueCmd::AddParamString(const QString& Nome, const QString& Valor)
{
    GravaLinha(Nome, u'"' + Valor + u'"');
}

void TZIVoTEFDVeSPagueCmd::AddParamInteger(const QString& Nome, int Valor) { AddParamString(Nome, QString::number(Valor)); }

void TZIVoTEFDVeSPagueCmd::AddParamDouble(const QString& Nome, double Valor) { AddParamString(Nome, TextoDeNumero(Valor)); }

void TZIVoTEFDVeSPagueCmd::AddParamDateTime(const QString& Nome, const QDateTime& Valor, const QString& Tipo)
{
    const QString t = Tipo.toUpper();
    QString formato = QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz");
    if (t == QLatin1String("D"))
        formato = QStringLiteral("yyyy-MM-dd");
    else if (t == QLatin1String("H") || t == QLatin1String("T"))
        formato = QStringLiteral("hh:mm:ss.zzz");
    AddParamString(Nome, Valor.toString(formato));
}

// The items "a" and "b" are stored as "a";"b", the form GetParamStrings splits. An empty list
// leaves nothing after the "=" and reads back as empty.
void TZIVoTEFDVeSPagueCmd::AddParamStrings(const QString& Nome, const QStringList& Valor)
{
    QStringList itens;
    for (const QString& v : Valor)
        itens << u'"' + v + u'"';
    GravaLinha(Nome, itens.join(u';'));
}

QString TZIVoTEFDVeSPagueCmd::GetParamString(const QString& Nome) const { return TextoDeValor(ValorBruto(Nome)); }

bool TZIVoTEFDVeSPagueCmd::LeInteiro(const QString& Nome, int& Valor) const
{
    bool ok = false;
    const int v = GetParamString(Nome).trimmed().toInt(&ok, 10);
    if (ok)
        Valor = v;
    return ok;
}

int TZIVoTEFDVeSPagueCmd::GetParamInteger(const QString& Nome) const
{
    int v = 0;
    return LeInteiro(Nome, v) ? v : 0;
}

double TZIVoTEFDVeSPagueCmd::GetParamDouble(const QString& Nome) const { return NumeroDeTexto(GetParamString(Nome)); }

QDateTime TZIVoTEFDVeSPagueCmd::GetParamDateTime(const QString& Nome) const
{
    return DataHoraDeTexto(GetParamString(Nome));
}

void TZIVoTEFDVeSPagueCmd::GetParamStrings(const QString& Nome, QStringList& Valor) const
{
    Valor.clear();
    // "a";"b" becomes "a, a line break and b", so each piece keeps at most one outer quote, which
    // TextoDeValor removes. The line break can serve as separator because SetFrameEnvio stores
    // those inside a value as "\x0A".
    const QString bruto = ValorBruto(Nome).replace(QStringLiteral("\";\""), QStringLiteral("\n"));
    if (bruto.trimmed().isEmpty())
        return;
    for (const QString& l : bruto.split(u'\n'))
        Valor << TextoDeValor(l);
}

int TZIVoTEFDVeSPagueCmd::Sequencial()
{
    if (fSequencial == 0)
        fSequencial = GetParamInteger(fIsColeta ? ColetaSequencial : NomeSequencial);
    return fSequencial;
}

void TZIVoTEFDVeSPagueCmd::SetSequencial(int Valor)
{
    // The kept number and the line in the frame are changed together. Set fIsColeta first, because
    // it decides which name the line gets.
    fSequencial = Valor;
    AddParamInteger(fIsColeta ? ColetaSequencial : NomeSequencial, Valor);
}

int TZIVoTEFDVeSPagueCmd::Retorno() const
{
    int v = 0;
    // LeInteiro is used instead of GetParamInteger because the latter turns an unreadable code
    // into 0, which could not be told from a real 0.
    return LeInteiro(fIsColeta ? ColetaRetorno : NomeRetorno, v) && v >= 0 ? v : RetornoInvalido;
}

void TZIVoTEFDVeSPagueCmd::SetRetorno(int Valor) { AddParamInteger(fIsColeta ? ColetaRetorno : NomeRetorno, Valor); }

void TZIVoTEFDVeSPagueCmd::SetServico(const QString& Valor)
{
    // The next number is taken before the rebuild, and Clear() is not used because it would reset
    // the count. With 7 kept, the frame starts with sequencial="8", then retorno="1", then
    // servico.
    const int proximo = fSequencial + 1;
    fParams.clear();
    fIsColeta = false;
    SetSequencial(proximo);
    SetRetorno(1);
    AddParamString(QStringLiteral("servico"), Valor);
}

QByteArray TZIVoTEFDVeSPagueCmd::FrameEnvio() const
{
    QByteArray r;
    for (const QString& l : fParams)
        r += CodificaPagina(l, cpSistema) + "\r\n";
    // Decoding comes last, on the encoded bytes, so an escape yields exactly its byte whatever the
    // code page. A "\x0A" inside a value goes out as a real line break between the quotes.
    return Desescapa(r);
}

void TZIVoTEFDVeSPagueCmd::SetFrameEnvio(const QByteArray& Valor)
{
    Clear();
    QByteArray t = Valor;
    // The line rule below looks at the character just before the line feed, so a CR there would
    // hide the closing quote.
    t.replace("\r\n", "\n");
    QByteArray linha;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        // A line break ends the parameter only after a closing quote. In a="x, break, y" the break
        // follows x and is content; right after =" it follows the opening quote and is content
        // too. An empty value, a="", still ends its line because a quote, not "=", precedes the
        // last one.
        if (c == '\n' && i >= 1 && t[i - 1] == '"' && !(i >= 2 && t[i - 2] == '=')) {
            if (!linha.isEmpty())
                fParams << QString::fromLatin1(linha);
            linha.clear();
        } else {
            EscapaByte(linha, c);
        }
    }
    // The last parameter may come without a line break after it.
    if (!linha.isEmpty())
        fParams << QString::fromLatin1(linha);
    // Must follow the parsing, since it looks in the parameters just stored. From here on
    // Sequencial() and Retorno() read the collection names when the flag is set.
    fIsColeta = GetParamInteger(ColetaSequencial) > 0;
}

// ---- the response

void TZIVoTEFDRespVeSPague::GravaInformacao(const QString& PalavraChave, const QString& Informacao)
{
    // Decoding and then escaping again brings quoted or escaped input to one form. A receipt of
    // several lines stays in a single content line, with its breaks as "\x0A", until
    // ConteudoToProperty splits it.
    fConteudo.GravaInformacao(PalavraChave, TZIVoTEFDVeSPagueCmd::Escapa(TZIVoTEFDVeSPagueCmd::TextoDeValor(Informacao)));
}

void TZIVoTEFDRespVeSPague::ConteudoToProperty()
{
    using Cmd = TZIVoTEFDVeSPagueCmd;
    // Cleared because 899-103 lines add to the total, and a second call would otherwise count them
    // twice. The order of the lines matters: transacao_valor assigns, so 100 followed by an
    // 899-103 of 5 gives 105. Fields not reset here keep their earlier value when their line is
    // absent.
    fValorTotal = 0;
    fImagemComprovante1aVia.clear();
    fImagemComprovante2aVia.clear();
    QString parcelaValor, parcelaVencimento;
    bool temValores = false, temVencimentos = false;
    for (int i = 0; i < fConteudo.Count(); ++i) {
        TZIVoTEFDLinha& linha = fConteudo.GetLinha(i);
        // Keys are compared in lower case, so a name added to the chain below must be written in
        // lower case to match.
        const QString chave = linha.Chave().toLower();
        const QString bruto = linha.Informacao().AsString();
        const QString texto = Cmd::TextoDeValor(bruto);
        auto inteiro = [&] {
            bool ok = false;
            const int v = texto.trimmed().toInt(&ok);
            return ok ? v : 0;
        };
        if (chave == QLatin1String("transacao_administradora"))
            fNomeAdministradora = texto;
        else if (chave == QLatin1String("transacao_autorizacao"))
            fCodigoAutorizacaoTransacao = bruto;
        else if (chave == QLatin1String("transacao_codigo_vespague"))
            fNumeroLoteTransacao = inteiro();
        else if (chave == QLatin1String("transacao_comprovante_1via"))
            fImagemComprovante1aVia = texto.split(u'\n');
        else if (chave == QLatin1String("transacao_comprovante_2via"))
            fImagemComprovante2aVia = texto.split(u'\n');
        else if (chave == QLatin1String("transacao_data"))
            fDataHoraTransacaoComprovante = Cmd::DataHoraDeTexto(texto);
        else if (chave == QLatin1String("transacao_financiado"))
            fTipoParcelamento = texto.toLower() == QLatin1String("estabelecimento") ? 0 : 1;
        else if (chave == QLatin1String("transacao_nsu"))
            fNSU = texto;
        else if (chave == QLatin1String("transacao_pagamento"))
            fModalidadePagto = texto;
        else if (chave == QLatin1String("transacao_parcela"))
            fQtdParcelas = inteiro();
        else if (chave == QLatin1String("transacao_parcela_valor")) {
            // Only kept for now: values and due dates come in separate lines, and the instalments
            // can be built only when both have been seen.
            parcelaValor = bruto;
            temValores = true;
        } else if (chave == QLatin1String("transacao_parcela_vencimento")) {
            parcelaVencimento = bruto;
            temVencimentos = true;
        } else if (chave == QLatin1String("transacao_produto"))
            fModalidadePagtoDescrita = texto;
        else if (chave == QLatin1String("transacao_rede"))
            fRede = texto;
        else if (chave == QLatin1String("transacao_tipo_cartao"))
            fTipoTransacao = texto.toLower() == QLatin1String("debito") ? 20 : 10;
        else if (chave == QLatin1String("transacao_valor"))
            fValorTotal = Cmd::NumeroDeTexto(texto);
        else if (chave == QLatin1String("transacao_valor_ajuste"))
            fDesconto = Cmd::NumeroDeTexto(texto);
        else if (chave == QLatin1String("transacao_valor_saque"))
            fSaque = Cmd::NumeroDeTexto(texto);
        else if (chave == QLatin1String("transacao_vencimento"))
            fDataVencimento = Cmd::DataHoraDeTexto(texto);
        else if (chave == QLatin1String("027-000"))
            fFinalizacao = texto;
        else if (chave == QLatin1String("899-001"))
            fCNFEnviado = bruto.toUpper() == QLatin1String("S");
        else if (chave == QLatin1String("899-002"))
            fIndiceFPG_ECF = bruto;
        else if (chave == QLatin1String("899-003"))
            fOrdemPagamento = inteiro();
        else if (chave == QLatin1String("899-100"))
            fHeader = bruto;
        else if (chave == QLatin1String("899-101"))
            fID = inteiro();
        else if (chave == QLatin1String("899-102"))
            fDocumentoVinculado = bruto;
        else if (chave == QLatin1String("899-103"))
            fValorTotal += linha.Informacao().AsFloat();
    }
    // The second copy sets the line count only when there is no first one.
    fQtdLinhasComprovante = int(fImagemComprovante1aVia.isEmpty() ? fImagemComprovante2aVia.size()
                                                                   : fImagemComprovante1aVia.size());
    if (temValores && temVencimentos) {
        fParcelas.Clear();
        // The stored values are escaped frame texts: the list form is read from the text.
        Cmd lista;
        // A value held as 10,00";"20,00 has already lost its outer quotes, yet the inner separator
        // is intact, so GetParamStrings still gives "10,00" and "20,00".
        lista.Params() << QStringLiteral("v=") + TZIVoTEFDVeSPagueCmd::TextoDeValor(parcelaValor)
                       << QStringLiteral("d=") + TZIVoTEFDVeSPagueCmd::TextoDeValor(parcelaVencimento);
        QStringList valores, vencimentos;
        lista.GetParamStrings(QStringLiteral("v"), valores);
        lista.GetParamStrings(QStringLiteral("d"), vencimentos);
        // Value and due date are paired by position. With different counts no pair can be relied
        // on, and the list stays empty.
        if (valores.size() == vencimentos.size()) {
            for (qsizetype i = 0; i < valores.size(); ++i) {
                auto* p = new TZIVoTEFDRespParcela;
                p->Vencimento = Cmd::DataHoraDeTexto(vencimentos[i]);
                p->Valor = Cmd::NumeroDeTexto(valores[i]);
                fParcelas.Add(p);
            }
        }
    }
}
