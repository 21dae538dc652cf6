// Requests, responses, the text-file response parser and the pending responses.
#include "ZIVoTEFDClass.h"

#include "CodePage.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "Textos.h"

namespace {

// The text as it stands in the system's 8-bit code page.
QString TextoAnsi(const QString& Valor) { return DecodificaPagina(CodificaPagina(Valor, cpSistema), cpSistema); }

// A receipt line without one leading and one trailing double quote.
QString SemAspas(QString Valor)
{
    // At most one quote leaves each end: ""A"" becomes "A" with one pair left, and a line that is
    // a single quote becomes empty.
    if (Valor.startsWith(u'"'))
        Valor.remove(0, 1);
    if (Valor.endsWith(u'"'))
        Valor.chop(1);
    return Valor;
}

// A date-time with Parte added: a date's days or a time's seconds, from the zero date on.
QDateTime Soma(const QDateTime& Base, const QDateTime& Parte, bool Data)
{
    // Lets the date and the time arrive in either order. An empty base starts at midnight of the
    // zero date; the date then adds its days and the time its seconds, so 14:30:00 adds 52200.
    const QDateTime base = Base.isValid() ? Base : QDateTime(DataZero, QTime(0, 0));
    // An unreadable part leaves the base as it was, even when it is invalid, so it does not create
    // a zero date.
    if (!Parte.isValid())
        return Base;
    if (Data)
        return base.addDays(DataZero.daysTo(Parte.date()));
    return base.addSecs(QTime(0, 0).secsTo(Parte.time()));
}

// Halves go to the even digit here, so 0.125 becomes 0.12, while the Centavos of the clients
// rounds them away from zero.
double Arredonda2(double Valor) { return ArredondaDecimais(Valor, 2, raMeioPar); }

}  // namespace

// ---- escaped field values

QString EscapaInformacaoTEF(const QString& Texto)
{
    // Works on the bytes of the code page, not on the characters. Control bytes and those above
    // 127 become \x and two capital hexadecimal digits: a carriage return becomes \x0D. The other
    // bytes stand as they are.
    QString r;
    for (const char c : CodificaPagina(Texto, cpSistema)) {
        // A plain char may be signed, and a byte above 127 would then be negative and give the
        // wrong digits.
        const auto b = static_cast<unsigned char>(c);
        if (b < 32 || b > 127)
            r += QStringLiteral("\\x") + QString::number(b, 16).toUpper().rightJustified(2, u'0');
        else
            r += QChar(b);
    }
    return r;
}

namespace {

int Hex(QChar C)
{
    // toInt answers 0 for a character it can't read, which would look like the digit 0; the range
    // check turns such a character into -1.
    const int v = QString(C).toInt(nullptr, 16);
    return C.isDigit() || (C.toUpper() >= u'A' && C.toUpper() <= u'F') ? v : -1;
}

}  // namespace

QString DesescapaInformacaoTEF(const QString& Texto)
{
    // Gathers bytes and decodes them together at the end, since an escape stands for a byte of the
    // code page and not for a character.
    QByteArray r;
    for (int i = 0; i < Texto.size(); ++i) {
        // An escape needs all four characters and two valid digits. Anything less, such as "\xG1"
        // or a "\x0" at the end of the text, is kept as ordinary text.
        if (Texto[i] == u'\\' && i + 3 < Texto.size() && Texto[i + 1] == u'x' && Hex(Texto[i + 2]) >= 0 &&
            Hex(Texto[i + 3]) >= 0) {
            // E7 gives 14 * 16 + 7 = 231.
            r += char(Hex(Texto[i + 2]) * 16 + Hex(Texto[i + 3]));
            // Skips the three characters after the backslash; the loop's own step skips the
            // backslash.
            i += 3;
        } else {
            r += CodificaPagina(QString(Texto[i]), cpSistema);
        }
    }
    return DecodificaPagina(r, cpSistema);
}

QStringList LinhasComprovanteTEF(const QString& Texto)
{
    QString t = Texto;
    // Both kinds of line break are made one before the split. Empty text gives one empty line, and
    // a break at the end gives an empty last line, which is kept.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(u'\n');
}

// Reads the fields shared by the responses with escaped values. True means the field was taken and
// the caller can go on to the next; false leaves it to the caller's own cases.
bool TZIVoTEFDResp::LeCampoEscapado(int Identificacao, int Sequencia, const TZIVoInformacao& Info)
{
    // Text fields use the unescaped form; flags, codes and numbers are read from the stored one.
    const QString armazenado = Info.AsString();
    const QString texto = DesescapaInformacaoTEF(armazenado);
    if (Identificacao == 899) {
        switch (Sequencia) {
        case 1: fCNFEnviado = armazenado.toUpper() == QLatin1String("S"); return true;
        case 2: fIndiceFPG_ECF = armazenado; return true;
        case 3: fOrdemPagamento = Info.AsInteger(); return true;
        case 100: fHeader = texto; return true;
        case 101: fID = Info.AsInteger(); return true;
        case 102: fDocumentoVinculado = texto; return true;
        // Adds instead of setting, so the caller must zero the total before its pass, or reading
        // the same lines twice would double it.
        case 103: fValorTotal += Info.AsFloat(); return true;
        default: return false;
        }
    }
    TZIVoInformacao desescapado;
    desescapado.SetAsString(texto);
    switch (Identificacao) {
    case 101: fModalidadeExtenso = texto; return true;
    case 102: fModalidadePagtoDescrita = texto; return true;
    case 120: fAutenticacao = texto; return true;
    case 121: fImagemComprovante1aVia = LinhasComprovanteTEF(texto); return true;
    case 122: fImagemComprovante2aVia = LinhasComprovanteTEF(texto); return true;
    case 130:
        fSaque = Info.AsFloat();
        // The withdrawal counts in the total, which is why the pending list subtracts it again
        // when it works out what was paid.
        fValorTotal += fSaque;
        return true;
    case 131: fInstituicao = texto; return true;
    case 133: fCodigoAutorizacaoTransacao = armazenado; return true;
    // Zero gives 'J' and any other number 'F'.
    case 501: fTipoPessoa = Info.AsInteger() == 0 ? u'J' : u'F'; return true;
    case 502: fDocumentoPessoa = texto; return true;
    case 527: fDataVencimento = desescapado.AsDate(); return true;
    case 613:
        fCMC7 = texto;
        // The cheque number is cut out of the CMC7 text: six characters from position 20, counted
        // from zero. A text of 23 characters gives three, and one of 20 or fewer gives an empty
        // number.
        fCheque = texto.mid(20, 6);
        return true;
    case 626: fBanco = texto; return true;
    case 627: fAgencia = texto; return true;
    case 628: fAgenciaDC = texto; return true;
    case 629: fConta = texto; return true;
    case 630: fContaDC = texto; return true;
    default: return false;
    }
}

// ---- TZIVoTEFDReq

void TZIVoTEFDReq::Clear()
{
    // The lines, the header and the ID are emptied. The other members keep their last value, but
    // have no line in fConteudo until their setters run again.
    fConteudo.Clear();
    fHeader.clear();
    fID = 0;
}

void TZIVoTEFDReq::GravaInformacao(int Identificacao, int Sequencia, const QString& Informacao)
{
    // Writes a line directly; the member that belongs to the same field, if there is one, is not
    // updated.
    fConteudo.GravaInformacao(Identificacao, Sequencia, Informacao);
}

void TZIVoTEFDReq::GravaTexto(int Identificacao, const QString& Valor)
{
    // fInformacao is a scratch object shared by the setters: each fills it and writes it to its
    // line at once, so nothing may rely on its value afterwards.
    fInformacao.SetAsString(Valor);
    fConteudo.GravaInformacao(Identificacao, 0, fInformacao);
}

void TZIVoTEFDReq::SetHeader(const QString& Valor)
{
    // The member keeps the text as it survives the 8-bit code page, so that what is read back from
    // the request equals what its line holds. The other text setters do the same.
    fHeader = TextoAnsi(Valor);
    GravaTexto(0, fHeader);
}

void TZIVoTEFDReq::SetID(int Valor)
{
    fID = Valor;
    fInformacao.SetAsInteger(Valor);
    fConteudo.GravaInformacao(1, 0, fInformacao);
}

void TZIVoTEFDReq::SetDocumentoVinculado(const QString& Valor)
{
    // The filtered text goes to both the member and the line, so reading the document back may not
    // give exactly what was passed in.
    fDocumentoVinculado = SoNumeros(Valor);
    GravaTexto(2, fDocumentoVinculado);
}

void TZIVoTEFDReq::SetValorTotal(double Valor)
{
    fValorTotal = Valor;
    fInformacao.SetAsFloat(Valor);
    fConteudo.GravaInformacao(3, 0, fInformacao);
}

void TZIVoTEFDReq::SetMoeda(int Valor)
{
    fMoeda = Valor;
    // Written as the plain digits of the number, while SetID leaves the format to the information
    // object.
    GravaTexto(4, QString::number(Valor));
}

void TZIVoTEFDReq::SetCMC7(const QString& Valor)
{
    fCMC7 = TextoAnsi(Valor);
    GravaTexto(5, fCMC7);
}

void TZIVoTEFDReq::SetTipoPessoa(QChar Valor)
{
    fTipoPessoa = TextoAnsi(QString(Valor)).at(0);
    GravaTexto(6, QString(fTipoPessoa));
}

void TZIVoTEFDReq::SetDocumentoPessoa(const QString& Valor)
{
    fDocumentoPessoa = TextoAnsi(Valor);
    GravaTexto(7, fDocumentoPessoa);
}

void TZIVoTEFDReq::SetDataCheque(const QDateTime& Valor)
{
    fDataCheque = Valor;
    fInformacao.SetAsDate(Valor);
    fConteudo.GravaInformacao(8, 0, fInformacao);
}

void TZIVoTEFDReq::SetRede(const QString& Valor)
{
    fRede = TextoAnsi(Valor);
    GravaTexto(10, fRede);
}

void TZIVoTEFDReq::SetNSU(const QString& Valor)
{
    fNSU = TextoAnsi(Valor.trimmed());
    GravaTexto(12, fNSU);
}

void TZIVoTEFDReq::SetDataHoraTransacaoComprovante(const QDateTime& Valor)
{
    // One moment takes two lines, the date in 022 and the time in 023. The response parser joins
    // the same two fields again with Soma.
    fDataHoraTransacaoComprovante = Valor;
    fInformacao.SetAsDate(Valor);
    fConteudo.GravaInformacao(22, 0, fInformacao);
    fInformacao.SetAsTime(Valor);
    fConteudo.GravaInformacao(23, 0, fInformacao);
}

void TZIVoTEFDReq::SetFinalizacao(const QString& Valor)
{
    fFinalizacao = TextoAnsi(Valor);
    GravaTexto(27, fFinalizacao);
}

void TZIVoTEFDReq::SetBanco(const QString& Valor)
{
    fBanco = TextoAnsi(Valor);
    GravaTexto(33, fBanco);
}

void TZIVoTEFDReq::SetAgencia(const QString& Valor)
{
    fAgencia = TextoAnsi(Valor);
    GravaTexto(34, fAgencia);
}

void TZIVoTEFDReq::SetAgenciaDC(const QString& Valor)
{
    fAgenciaDC = TextoAnsi(Valor);
    GravaTexto(35, fAgenciaDC);
}

void TZIVoTEFDReq::SetConta(const QString& Valor)
{
    fConta = TextoAnsi(Valor);
    GravaTexto(36, fConta);
}

void TZIVoTEFDReq::SetContaDC(const QString& Valor)
{
    fContaDC = TextoAnsi(Valor);
    GravaTexto(37, fContaDC);
}

void TZIVoTEFDReq::SetCheque(const QString& Valor)
{
    fCheque = TextoAnsi(Valor);
    GravaTexto(38, fCheque);
}

void TZIVoTEFDReq::SetChequeDC(const QString& Valor)
{
    fChequeDC = TextoAnsi(Valor);
    GravaTexto(39, fChequeDC);
}

// ---- TZIVoTEFDRespListaCB

double TZIVoTEFDRespListaCB::TotalTitulos() const
{
    double t = 0;
    // Adds what was actually paid, whether or not a title has a payment date; the method below
    // uses the original amount instead.
    for (const auto& cb : *this)
        t += cb->ValorPago;
    return t;
}

double TZIVoTEFDRespListaCB::TotalTitulosNaoPago() const
{
    // A title counts as unpaid while it has no payment date. With titles of 100.00, dated, and
    // 50.00, undated, the answer is 50.00.
    double t = 0;
    for (const auto& cb : *this)
        if (cb->DataPagamento.isNull())
            t += cb->ValorOriginal;
    return t;
}

// ---- TZIVoTEFDResp

TZIVoTEFDResp::TZIVoTEFDResp() { Clear(); }

// Puts the response back to its starting state, also for the constructor. The manager kind fTipoGP
// is left alone: the derived constructors set it once, and it must outlast each LeArquivo.
void TZIVoTEFDResp::Clear()
{
    fConteudo.Clear();
    fImagemComprovante1aVia.clear();
    fImagemComprovante2aVia.clear();
    fParcelas.Clear();
    fCorrespBancarios.Clear();
    fNFCeSAT.Clear();

    fHeader.clear();
    fID = 0;
    fDocumentoVinculado.clear();
    fValorTotal = fValorOriginal = fSaque = fDesconto = fTaxaServico = 0;
    fMoeda = 0;
    fCMC7.clear();
    fTipoPessoa = u' ';
    fDocumentoPessoa.clear();
    fDataCheque = QDateTime();
    fRede.clear();
    fNSU.clear();
    fFinalizacao.clear();
    fStatusTransacao.clear();
    fTipoTransacao = 0;
    fCodigoAutorizacaoTransacao.clear();
    fNumeroLoteTransacao = 0;
    fDataHoraTransacaoHost = fDataHoraTransacaoLocal = QDateTime();
    fTipoParcelamento = fQtdParcelas = 0;
    fDataPreDatado = QDateTime();
    fNSUTransacaoCancelada.clear();
    fDataHoraTransacaoCancelada = QDateTime();
    fQtdLinhasComprovante = 0;
    fTextoEspecialOperador.clear();
    fTextoEspecialCliente.clear();
    fAutenticacao.clear();
    fBanco.clear();
    fAgencia.clear();
    fAgenciaDC.clear();
    fConta.clear();
    fContaDC.clear();
    fCheque.clear();
    fChequeDC.clear();
    fNomeAdministradora.clear();
    fDataHoraTransacaoComprovante = QDateTime();
    fTrailer.clear();
    fBIN.clear();
    fCodigoBandeiraPadrao.clear();
    fCodigoOperadoraCelular.clear();
    fNomeOperadoraCelular.clear();
    fValorRecargaCelular = 0;
    fNumeroRecargaCelular.clear();
    fDebito = fCredito = fDigitado = false;
    fParceladoPor = parcNenhum;
    fValorEntradaCDC = 0;
    fDataEntradaCDC = QDateTime();
    fTipoOperacao = opOutras;

    fCNFEnviado = false;
    fIndiceFPG_ECF.clear();
    fArqBackup.clear();
    fArqRespPendente.clear();
    fOrdemPagamento = fIdPagamento = fIdRespostaFiscal = 0;
    fSerialPOS.clear();
    fEstabelecimento.clear();
    fViaClienteReduzida = false;
}

void TZIVoTEFDResp::LeArquivo(const QString& NomeArquivo)
{
    // Parsing sets just the fields it finds in the file, so without this the values of the
    // previous response would show through wherever the new one has no line.
    Clear();
    fConteudo.LeArquivo(NomeArquivo);
    // Resolved by the object's real class, so the same file is read by the rules of that class.
    ConteudoToProperty();
}

void TZIVoTEFDResp::Assign(const TZIVoTEFDResp& Source)
{
    // Copies the lines and derives the properties again with the target's own parser, so source
    // and target should be of classes that read the lines alike. A property whose field is absent
    // from the source keeps what the target had; a new target avoids that.
    fConteudo.SetConteudo(Source.fConteudo.Conteudo());
    ConteudoToProperty();
    // These three have no line in the content, so parsing can't restore them and they are copied
    // one by one.
    fArqBackup = Source.fArqBackup;
    fTipoGP = Source.fTipoGP;
    fViaClienteReduzida = Source.fViaClienteReduzida;
}

void TZIVoTEFDResp::SetCNFEnviado(bool Valor)
{
    fCNFEnviado = Valor;
    // The control values are written to their 899 lines as well as to the members, so they are
    // still there when the content is copied or parsed again.
    fConteudo.GravaInformacao(899, 1, Valor ? QStringLiteral("S") : QStringLiteral("N"));
}

void TZIVoTEFDResp::SetIndiceFPG_ECF(const QString& Valor)
{
    fIndiceFPG_ECF = Valor;
    fConteudo.GravaInformacao(899, 2, Valor);
}

void TZIVoTEFDResp::SetOrdemPagamento(int Valor)
{
    fOrdemPagamento = Valor;
    fConteudo.GravaInformacao(899, 3, QString::number(Valor));
}

// ---- TZIVoTEFDRespTXT

bool TZIVoTEFDRespTXT::TransacaoAprovada() const
{
    // Any spelling of zero approves, such as "0" or "000", and so does "P1" in either case. toInt
    // also answers 0 for text that is no number, so the flag is needed to keep an empty status
    // from counting as approved.
    const QString s = fStatusTransacao.trimmed();
    bool inteiro = false;
    const int v = s.toInt(&inteiro);
    return (inteiro && v == 0) || s.toUpper() == QLatin1String("P1");
}

void TZIVoTEFDRespTXT::ConteudoToProperty()
{
    // The copies are appended to and the receipt's date-time is added to during the pass, so all
    // three must start empty for a second parse to give the same result.
    fImagemComprovante1aVia.clear();
    fImagemComprovante2aVia.clear();
    fDataHoraTransacaoComprovante = QDateTime();
    // The flags hold the state of the receipt during the pass: reduzida, via1 and via2 say that a
    // copy comes from its own block of lines, dividido that the 029 lines carry both copies one
    // after the other, and parcelas that an instalment line was seen.
    bool reduzida = false, via1 = false, via2 = false, dividido = false, parcelas = false;

    for (int i = 0; i < fConteudo.Count(); ++i) {
        TZIVoTEFDLinha& linha = fConteudo.GetLinha(i);
        const TZIVoInformacao& info = linha.Informacao();
        const QString texto = info.AsString();
        const int seq = linha.Sequencia();
        switch (linha.Identificacao()) {
        case 0: fHeader = texto; break;
        case 1: fID = info.AsInteger(); break;
        case 2: fDocumentoVinculado = texto; break;
        // Sets the total, while 899-103 further down adds to it, so this line has to come first:
        // 100.00 here and 5.00 there give 105.00.
        case 3: fValorTotal = info.AsFloat(); break;
        case 4: fMoeda = info.AsInteger(); break;
        case 5: fCMC7 = texto; break;
        // The added blank gives an empty field a character to take, as at(0) must not be used on
        // an empty string.
        case 6: fTipoPessoa = (texto + u' ').at(0); break;
        case 7: fDocumentoPessoa = texto; break;
        case 8: fDataCheque = info.AsDate(); break;
        case 9: fStatusTransacao = texto; break;
        case 10:
            if (seq == 0)
                fRede = texto;
            else if (seq == 4)
                fBIN = texto;
            else if (seq == 5)
                fNFCeSAT.UltimosQuatroDigitos = texto;
            break;
        case 11: fTipoTransacao = info.AsInteger(); break;
        case 12: fNSU = texto; break;
        case 13: fCodigoAutorizacaoTransacao = texto; break;
        case 14: fNumeroLoteTransacao = info.AsInteger(); break;
        case 15: fDataHoraTransacaoHost = info.AsTimeStamp(); break;
        case 16: fDataHoraTransacaoLocal = info.AsTimeStamp(); break;
        case 17:
            fTipoParcelamento = info.AsInteger();
            // 0 means financed by the shop and 1 by the administrator; other values give neither.
            // Transaction type 40 overrides this after the loop.
            fParceladoPor = fTipoParcelamento == 0 ? parcLoja : fTipoParcelamento == 1 ? parcADM : parcNenhum;
            break;
        case 18: fQtdParcelas = info.AsInteger(); break;
        case 19: parcelas = true; break;
        // The date and the time are separate fields, and Soma joins them whichever comes first.
        case 22: fDataHoraTransacaoComprovante = Soma(fDataHoraTransacaoComprovante, info.AsDate(), true); break;
        case 23: fDataHoraTransacaoComprovante = Soma(fDataHoraTransacaoComprovante, info.AsTime(), false); break;
        case 24: fDataPreDatado = info.AsDate(); break;
        case 25: fNSUTransacaoCancelada = texto; break;
        case 26: fDataHoraTransacaoCancelada = info.AsTimeStamp(); break;
        case 27: fFinalizacao = texto; break;
        case 28: {
            const int qtd = info.AsInteger();
            // Announces the number of lines in the common receipt. A copy already being taken from
            // its own block is not emptied, so the specific lines win over the common ones.
            if (!reduzida && !via1) {
                fImagemComprovante1aVia.clear();
                fQtdLinhasComprovante = qtd;
            }
            if (!via2)
                fImagemComprovante2aVia.clear();
            // With sequence 1 the count is the length of the first copy alone, and the 029 lines
            // hold both copies in a row.
            if (seq == 1) {
                dividido = true;
                fImagemComprovante1aVia.clear();
                fImagemComprovante2aVia.clear();
                fQtdLinhasComprovante = qtd;
            }
            break;
        }
        case 29:
            // When divided, the line's sequence decides the copy: with a count of 20, 029-020
            // still goes to the first copy and 029-021 starts the second.
            if (dividido) {
                (seq <= fQtdLinhasComprovante ? fImagemComprovante1aVia : fImagemComprovante2aVia).append(SemAspas(texto));
            } else {
                // Undivided lines serve both copies, except for one that already has its own
                // block.
                if (!reduzida && !via1)
                    fImagemComprovante1aVia.append(SemAspas(texto));
                if (!via2)
                    fImagemComprovante2aVia.append(SemAspas(texto));
            }
            break;
        case 30: fTextoEspecialOperador = texto; break;
        case 31: fTextoEspecialCliente = texto; break;
        case 32: fAutenticacao = texto; break;
        case 33: fBanco = texto; break;
        case 34: fAgencia = texto; break;
        case 35: fAgenciaDC = texto; break;
        case 36: fConta = texto; break;
        case 37: fContaDC = texto; break;
        case 38: fCheque = texto; break;
        case 39: fChequeDC = texto; break;
        case 40: fNomeAdministradora = texto; break;
        case 131: fInstituicao = texto; break;
        case 132: fCodigoBandeiraPadrao = texto; break;
        case 136: fBIN = texto; break;
        case 300:
            if (seq == 1)
                fNFCeSAT.DataExpiracao = texto;
            else if (seq == 2)
                fNFCeSAT.DonoCartao = texto;
            break;
        case 600: fNFCeSAT.CNPJCredenciadora = texto; break;
        case 601: fNFCeSAT.Bandeira = texto; break;
        case 602: fNFCeSAT.Autorizacao = texto; break;
        case 603: fNFCeSAT.CodCredenciadora = texto; break;
        case 707: fValorOriginal = info.AsFloat(); break;
        case 708: fSaque = info.AsFloat(); break;
        case 709: fDesconto = info.AsFloat(); break;
        case 710:
            // The reduced copy is used only if it was asked for and has lines. Clearing drops the
            // common 029 lines gathered so far; the 711 lines then fill the copy.
            if (info.AsInteger() > 0 && fViaClienteReduzida) {
                reduzida = true;
                fImagemComprovante1aVia.clear();
                fQtdLinhasComprovante = info.AsInteger();
            }
            break;
        case 711:
            if (reduzida)
                fImagemComprovante1aVia.append(SemAspas(texto));
            break;
        case 712:
            // Needs the opposite setting of fViaClienteReduzida from 710, so the reduced and the
            // full first copy can't both be active in one pass.
            if (info.AsInteger() >= 1 && !fViaClienteReduzida) {
                via1 = true;
                fImagemComprovante1aVia.clear();
                fQtdLinhasComprovante = info.AsInteger();
            }
            break;
        case 713:
            if (via1)
                fImagemComprovante1aVia.append(SemAspas(texto));
            break;
        case 714:
            // The second copy does not depend on the reduced setting. A count of zero leaves the
            // common lines in it.
            if (info.AsInteger() >= 1) {
                via2 = true;
                fImagemComprovante2aVia.clear();
            }
            break;
        case 715:
            if (via2)
                fImagemComprovante2aVia.append(SemAspas(texto));
            break;
        case 899:
            // The control values written by the setters of this class come back here, next to
            // others that share the same identification.
            switch (seq) {
            case 1: fCNFEnviado = texto.toUpper() == QLatin1String("S"); break;
            case 2: fIndiceFPG_ECF = texto; break;
            case 3: fOrdemPagamento = info.AsInteger(); break;
            case 103: fValorTotal += info.AsFloat(); break;
            case 500: fIdPagamento = info.AsInteger(); break;
            case 501: fIdRespostaFiscal = info.AsInteger(); break;
            case 502: fSerialPOS = texto; break;
            case 503: fEstabelecimento = texto; break;
            default: break;
            }
            break;
        case 999: fTrailer = texto; break;
        default: break;
        }
    }

    fParcelas.Clear();
    // Done after the loop because the count in 018 is needed first. Instalment n is put together
    // from 019-n, 020-n and 021-n; without any 019 line the list stays empty even if the count is
    // positive.
    if (parcelas && fQtdParcelas > 0) {
        for (int i = 1; i <= fQtdParcelas; ++i) {
            auto* p = new TZIVoTEFDRespParcela;
            p->Vencimento = fConteudo.LeInformacao(19, i).AsDate();
            p->Valor = fConteudo.LeInformacao(20, i).AsFloat();
            p->NSUParcela = fConteudo.LeInformacao(21, i).AsString();
            fParcelas.Add(p);
        }
    }

    // Debit is 20 to 25 and also 40, credit is 10 to 12; any other type leaves both false. The
    // switch below then gives the form of payment, so type 22 is a debit in instalments.
    fDebito = (fTipoTransacao >= 20 && fTipoTransacao <= 25) || fTipoTransacao == 40;
    fCredito = fTipoTransacao >= 10 && fTipoTransacao <= 12;
    switch (fTipoTransacao) {
    case 10: case 20: case 23: fTipoOperacao = opAvista; break;
    case 11: case 12: case 22: fTipoOperacao = opParcelado; break;
    case 21: case 24: case 25:
        fTipoOperacao = opPreDatado;
        // Reads sequence 0 again, which replaces whatever 024 line the loop met last.
        fDataPreDatado = fConteudo.LeInformacao(24, 0).AsDate();
        break;
    case 40:
        fTipoOperacao = opParcelado;
        // Type 40 is always financed by the administrator, whatever field 017 said.
        fParceladoPor = parcADM;
        break;
    default: fTipoOperacao = opOutras; break;
    }
}

// ---- TZIVoTEFDRespostasPendentes

double TZIVoTEFDRespostasPendentes::SaldoRestante() const
{
    // Counts only the responses without a payment order. Cash withdrawn pays nothing and is taken
    // off; a discount does settle part of the balance and is added. With 100.00 to pay and a
    // response of 70.00 that includes 20.00 withdrawn and has a 5.00 discount, 55.00 is covered
    // and 45.00 remains.
    double r = 0;
    for (const auto& resp : *this)
        if (resp->OrdemPagamento() == 0)
            r += resp->ValorTotal() - resp->Saque() + resp->Desconto();
    // The sum and the difference are both rounded, so that binary remainders can't leave a tiny
    // balance where nothing is owed.
    return Arredonda2(fSaldoAPagar - Arredonda2(r));
}

double TZIVoTEFDRespostasPendentes::TotalPago() const
{
    // Counts every pending response, with or without a payment order, and leaves the discount out:
    // the response of 70.00 with 20.00 withdrawn gives 50.00.
    double r = 0;
    for (const auto& resp : *this)
        r += resp->ValorTotal() - resp->Saque();
    return Arredonda2(r);
}

double TZIVoTEFDRespostasPendentes::TotalDesconto() const
{
    double r = 0;
    for (const auto& resp : *this)
        r += resp->Desconto();
    // The discount is answered as a negative amount, 5.00 as -5.00. Subtracting from 0 instead of
    // negating gives a plain zero, not a negative one, when there is no discount.
    return 0 - Arredonda2(r);
}
