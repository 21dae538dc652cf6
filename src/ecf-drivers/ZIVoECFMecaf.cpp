// The Mecaf driver's exchange: framing, reply codes and their messages, activation, the
// printer's state from the status command and the readers of the "34M" registers.

#include "ZIVoECFMecaf.h"

#include "Decimal.h"
#include "Formatacao.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ZIVoECFModelos.h"
#include "ProtocoloSerial.h"

namespace {

// A character enclosed as the printer's messages mark it: grave accent before, acute after.
QString Marca(QChar C) { return QStringLiteral("`") + C + QChar(0xB4); }
}  // namespace

TZIVoECFMecaf::TZIVoECFMecaf(QObject* AOwner) : TZIVoECFClass(AOwner) { AplicaConfigModelo(ecfMecaf); }

bool TZIVoECFMecaf::FirmwareNovo() const
{
    // The match is on any part of the version text, not the whole of it. While fsNumVersao is
    // still empty the answer is false and commands take the older layouts, which is why Ativar
    // reads the version before testing it.
    for (const char* v : {"201", "301", "400", "302"})
        if (fsNumVersao.contains(QLatin1String(v)))
            return true;
    return false;
}

QString TZIVoECFMecaf::MensagemErro(int Codigo)
{
    switch (Codigo) {
    case 1: return QStringLiteral("Cabeçalho contém caracteres inválidos");
    case 2: return QStringLiteral("Comando inexistente");
    case 3: return QStringLiteral("Valor não numérico em campo numérico");
    case 4: return QStringLiteral("Caracteres inválidos no Comando");
    case 5:
        return QStringLiteral("Campo deve iniciar com ") + Marca(u'@') + QStringLiteral(", ") + Marca(u'&') +
               QStringLiteral(" ou ") + Marca(u'%');
    case 6:
        return QStringLiteral("Campo deve iniciar com ") + Marca(u'$') + QStringLiteral(", ") + Marca(u'#') +
               QStringLiteral(" ou ") + Marca(u'?');
    case 7: return QStringLiteral("O intervalo é inconsistente");
    case 9: return QStringLiteral("A palavra TOTAL não é aceita");
    case 10: return QStringLiteral("A sintaxe do comando está errada");
    case 11: return QStringLiteral("Excedeu o nº máximo de linhas permitidas pelo comando");
    case 12: return QStringLiteral("O terminador enviado não está obedecendo o protocolo de comunicação");
    case 13: return QStringLiteral("O checksum enviado está incorreto");
    case 14:
        return QStringLiteral("A situação tributária deve iniciar com ") + Marca(u'T') + QStringLiteral(", ") +
               Marca(u'F') + u',' + Marca(u'I') + QStringLiteral(" ou ") + QChar(0xB4) + u'N' + QChar(0xB4);
    case 16: return QStringLiteral("Data Inválida");
    case 17: return QStringLiteral("Hora Inválida");
    case 18: return QStringLiteral("Aliquota não programada ou fora do Intervalo");
    case 20: return QStringLiteral("Comando só aceito em Intervenção Fiscal");
    case 21: return QStringLiteral("Comando só aceito em Modo Normal");
    case 22: return QStringLiteral("Necessário abrir cupom");
    case 23: return QStringLiteral("Comando não aceito durante Cupom Fiscal");
    case 26: return QStringLiteral("O relógio já está em horário de verão");
    case 27: return QStringLiteral("O relógio não está em horário de verão");
    case 28: return QStringLiteral("Necessário realizar Redução Z");
    case 29: return QStringLiteral("Fechamento diário (Redução Z) já realizada");
    case 31: return QStringLiteral("Item inexistente ou já cancelado");
    case 32: return QStringLiteral("Cupom anterior não pode ser cancelado");
    case 33: return QStringLiteral("Detectado falta de papel");
    case 37: return QStringLiteral("Necessário realizar intervenção fiscal");
    case 38:
        return QStringLiteral("Memória fiscal não permite mais realizar vendas. Só é possível efetuar Leitura X ou "
                              "da Mem.Fiscal.");
    case 39:
        return QStringLiteral("OCORREU ALGUM PROBLEMA NA MEMORIA FISCAL. Será necessário realizar uma Intervenção "
                              "Técnica Só é possível efetuar Leitura X ou da Mem.Fiscal.");
    case 40: return QStringLiteral("Necessário programar a Data do Relógio");
    case 41: return QStringLiteral("Número máximo de itens por cupom ultrapassado");
    case 44: return QStringLiteral("Impressora em Estado de impressão de cheque");
    case 46: return QStringLiteral("Necessário inserir o cheque");
    case 47: return QStringLiteral("Necessário inserir nova bobina");
    case 48: return QStringLiteral("Necessário executar uma Leitura X");
    case 49: return QStringLiteral("Detectado algum problema na Impressora. Papel encravado, sobretensão, etc...");
    case 50: return QStringLiteral("Cupom já foi totalizado");
    case 53: return QStringLiteral("Ocorreu erro de gravação na memória fiscal");
    case 58: return QStringLiteral("Falta completar valor do pagamento");
    case 61: return QStringLiteral("Troco não realizado");
    case 63: return QStringLiteral("Impressora não está respondendo");
    // A code without a case keeps its number in the text. CancelaCupom depends on this: it
    // recognises code 51 by finding "51" in the message, so a case for 51 whose text lacks the
    // number would stop its retry.
    default: return QStringLiteral("Erro retornado pelo ECF: ") + QString::number(Codigo);
    }
}

QByteArray TZIVoECFMecaf::Limpo(const QString& Texto)
{
    // Accents go first, so that "ã" leaves an "a" behind; the filter below would turn the accented
    // letter into a blank.
    const QString semAcentos = TiraAcentos(Texto);
    QByteArray r;
    r.reserve(semAcentos.size());
    for (QChar c : semAcentos) {
        const char16_t u = c.unicode();
        // Each character gives exactly one byte, so the length does not change here. A tab (9)
        // becomes a blank, while LF (10) and CR (13) survive for texts of several lines.
        r += (u >= 32 && u <= 126) || u == 8 || u == 10 || u == 13 ? char(u) : ' ';
    }
    return r;
}

// ---- the exchange

QByteArray TZIVoECFMecaf::EnviaComando_ECF(const QByteArray& cmd)
{
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    // The command "32", for instance, travels as the six bytes STX, ESC, "$", "3", "2", ETX.
    const QByteArray frame = QByteArray(1, STX) + ESC + '$' + cmd + ETX;
    TZIVoDevice* dev = Device();
    if (dev)
        dev->SetTimeOutEscrita(2000);
    // fpComandoEnviado doubles as the loop's flag: it stays empty until TransmitirComando returns
    // true, so the same frame is sent again until it is accepted or an exception leaves the loop.
    while (fpComandoEnviado.isEmpty()) {
        if (dev)
            dev->Limpar();
        if (TransmitirComando(frame))
            fpComandoEnviado = frame;
    }
    Dorme(20);
    LerResposta();

    // Dropping the STX and ETX makes the sign character 1 of the result, the base that Campo and
    // the positions in the readers count from. A reply shorter than two bytes becomes empty, which
    // is not treated as an error below but handed back as it is.
    const QByteArray r = fpRespostaComando.size() >= 2 ? fpRespostaComando.mid(1, fpRespostaComando.size() - 2)
                                                       : QByteArray();
    bool ok = false;
    // Characters 6 and 7 are the code in both kinds of reply: "-abcd33" gives 33. Text that is not
    // a number counts as code 0.
    int codigo = Campo(r, 6, 2).toInt(&ok);
    if (!ok)
        codigo = 0;
    if (!r.startsWith('-')) {
        // Code 1 in an accepted reply is a warning and not a failure: the command was carried out,
        // so the reply is still returned.
        if (r.startsWith('+') && codigo == 1)
            AvisarPoucoPapel();
        Dorme(IntervaloAposComando());
        return r;
    }
    const QString erro = QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() + QStringLiteral("\n\n") +
                         MensagemErro(codigo);
    // Lack of paper goes through its own notice instead of the exception below. If that call
    // returns, the caller receives the "-" reply, and the readers that test for "+" then yield an
    // empty text or zero.
    if (codigo == 33)
        AvisarSemPapel();
    else
        throw EZIVoECFSemResposta(erro);
    return r;
}

bool TZIVoECFMecaf::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    // The reply is complete as soon as its last byte so far is ETX. The time limit passed by the
    // caller is left as it is.
    return !Retorno.isEmpty() && Retorno.back() == ETX;
}

// ---- activation

void TZIVoECFMecaf::Ativar()
{
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("A impressora: %1 requer\nPorta Serial:  (COM1, COM2, COM3, ...)")
                               .arg(ModeloStr()));
    Device()->SetHandShake(hsRTS_CTS);
    TZIVoECFClass::Ativar();
    // The values kept from an earlier activation are dropped, since another printer may now be on
    // the port; each is read again when first asked for.
    fsNumVersao.clear();
    fsNumCRO.clear();
    fsNumECF.clear();
    fsCNPJ.clear();
    fsIE.clear();
    fsArredonda = u' ';
    // The version is the first thing asked of the printer here, so an empty one shows that it does
    // not answer properly. A failure in this block deactivates the driver before the exception
    // goes on, leaving no half-active state.
    try {
        if (NumVersao().isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
        if (FirmwareNovo())
            fpColunas = 48;
        // The order matters: "302" also satisfies FirmwareNovo, so the 48 columns set just above
        // must be replaced by 40 afterwards. Older firmware keeps the width it already had.
        if (fsNumVersao.contains(QLatin1String("302")))
            fpColunas = 40;
    } catch (...) {
        Desativar();
        throw;
    }
}

// ---- reply fields

QByteArray TZIVoECFMecaf::Campo(const QByteArray& Resposta, int Pos, int Tamanho)
{
    // Position 1 is the sign, so Campo(r, 6, 2) takes the bytes at offsets 5 and 6. A reply that
    // ends early gives a shorter or empty field and no error.
    return Pos >= 1 ? Resposta.mid(Pos - 1, Tamanho) : QByteArray();
}

int TZIVoECFMecaf::ByteHex(const QByteArray& Resposta, int Pos)
{
    bool ok = false;
    // "4F" gives 79, that is, bits 0x40, 0x08, 0x04, 0x02 and 0x01. Since failure gives 0, an
    // unreadable status byte looks the same as one with no flag set.
    const int v = Campo(Resposta, Pos, 2).toInt(&ok, 16);
    return ok ? v : 0;
}

QByteArray TZIVoECFMecaf::Registro(int Numero)
{
    return EnviaComando("34M" + ZerosEsquerda(Numero, 2).toLatin1());
}

QByteArray TZIVoECFMecaf::CampoRegistro(int Numero, int Pos, int Tamanho)
{
    const QByteArray r = Registro(Numero);
    return r.startsWith('+') ? Campo(r, Pos, Tamanho) : QByteArray();
}

double TZIVoECFMecaf::Valor(const QByteArray& Resposta, int Pos, int Tamanho)
{
    if (!Resposta.startsWith('+'))
        return 0;
    // The field has no decimal point: "000000000012345" is 12345 hundredths, or 123.45. Fifteen
    // digits do not fit in 32 bits, hence the 64-bit conversion. Blank or non-numeric text counts
    // as 0.
    const qint64 centavos = StrToInt64Def(Trim(QString::fromLatin1(Campo(Resposta, Pos, Tamanho))), 0);
    return ArredondaDecimais(centavos / 100.0, 2, raMeioAcima);
}

double TZIVoECFMecaf::ValorRegistro(int Numero, int Pos, int Tamanho) { return Valor(Registro(Numero), Pos, Tamanho); }

QString TZIVoECFMecaf::Numero(const QByteArray& Resposta, int Pos, int Tamanho, int Digitos)
{
    if (!Resposta.startsWith('+'))
        return QString();
    // Reading and rewriting changes the width: NumECF turns the six characters "000012" into
    // "0012". A field that is not a number comes back as zeros, so an empty result means that the
    // reply was not a "+" one.
    return ZerosEsquerda(StrToInt64Def(Trim(QString::fromLatin1(Campo(Resposta, Pos, Tamanho))), 0), Digitos);
}

QDate TZIVoECFMecaf::DataDe(const QByteArray& Resposta, int Pos)
{
    const QByteArray t = Campo(Resposta, Pos, 8);
    bool okD = false, okM = false, okA = false;
    // The characters at offsets 2 and 5 are skipped without being checked, so any separator will
    // do: "31/12/24" gives 31 December 2024.
    const int d = t.mid(0, 2).toInt(&okD), m = t.mid(3, 2).toInt(&okM), a = t.mid(6, 2).toInt(&okA);
    if (t.size() < 8 || !okD || !okM || !okA)
        return QDate();
    // QDate itself rejects impossible days: "31/02/24" passes the numeric tests above but still
    // gives an invalid date, which callers must test for.
    return QDate(2000 + a, m, d);
}

// ---- state

TZIVoECFEstado TZIVoECFMecaf::Estado()
{
    if (!Ativo()) {
        fpEstado = estNaoInicializada;
        return fpEstado;
    }
    const QByteArray st = EnviaComando("32");
    // One status reply supplies all three bytes. If it cannot be read they are all 0, and the
    // state then rests on register 84 alone.
    const int a = ByteHex(st, 6), b = ByteHex(st, 12), c = ByteHex(st, 14);
    QByteArray fechamento;
    // The date is fetched only when bit 0x04 is set, which spares an exchange otherwise.
    // "05/03/24" loses its slashes and becomes "050324", the form of today's date it is compared
    // with.
    if (a & 0x04)
        fechamento = Campo(Registro(83), 6, 8).replace("/", "");
    // The first match wins, so the order is a priority: with a = 0x21 the pending Z reduction
    // hides the open coupon of bit 0x01. Bit 0x04 blocks only while the date in register 83 is
    // today's; on a later day the tests simply go on. Register 84 is queried last, when nothing
    // else applied.
    if (a & 0x20)
        fpEstado = estRequerZ;
    else if (b & 0x80)
        fpEstado = estRequerX;
    else if ((a & 0x04) && QString::fromLatin1(fechamento) == FormatDateTime(QStringLiteral("ddmmyy"), Agora()))
        fpEstado = estBloqueada;
    else if (a & 0x01)
        fpEstado = (c & (0x02 | 0x10 | 0x20)) ? estPagamento : estVenda;
    else
        fpEstado = (ByteHex(Registro(84), 6) & 0x07) ? estRelatorio : estLivre;
    return fpEstado;
}

// This bit and the one for low paper share the status byte at 10, but each reader sends its own
// "32", so the answers come from separate moments.
bool TZIVoECFMecaf::GavetaAberta() { return ByteHex(EnviaComando("32"), 10) & 0x02; }

bool TZIVoECFMecaf::PoucoPapel() { return ByteHex(EnviaComando("32"), 10) & 0x40; }

bool TZIVoECFMecaf::HorarioVerao() { return ByteHex(EnviaComando("32"), 6) & 0x40; }

bool TZIVoECFMecaf::ChequePronto() { return ByteHex(EnviaComando("32"), 12) & 0x04; }

bool TZIVoECFMecaf::Arredonda()
{
    // A blank means not read yet. The answer is then kept until Ativar blanks it again, so
    // register 84 is asked once for this.
    if (fsArredonda == u' ')
        fsArredonda = (ByteHex(Registro(84), 6) & 0x40) ? u'S' : u'N';
    return fsArredonda == u'S';
}

// ---- information

QDateTime TZIVoECFMecaf::DataHora()
{
    const QByteArray r = EnviaComando("33");
    const QDate data = DataDe(r, 6);
    // The time follows the date after one separator, in the form "hh:mm:ss" from position 15, with
    // separators at 17 and 20 that are not examined.
    const int h = Campo(r, 15, 2).toInt(), n = Campo(r, 18, 2).toInt(), s = Campo(r, 21, 2).toInt();
    return data.isValid() ? QDateTime(data, QTime(h, n, s)) : QDateTime();
}

QDateTime TZIVoECFMecaf::DataMovimento()
{
    const QDate data = DataDe(Registro(83), 6);
    return data.isValid() ? QDateTime(data, QTime(0, 0)) : QDateTime();
}

QString TZIVoECFMecaf::NumCupom() { return Numero(Registro(41), 6, 6, 6); }

// Returned exactly as the printer sent it, unlike NumCupom, which passes through a number.
// Register 82 holds this field at 6 to 11 and the initial COO next to it at 12 to 17.
QString TZIVoECFMecaf::NumCCF() { return QString::fromLatin1(CampoRegistro(82, 6, 6)); }

QString TZIVoECFMecaf::NumCOOInicial() { return QString::fromLatin1(CampoRegistro(82, 12, 6)); }

QString TZIVoECFMecaf::NumCRO()
{
    // An empty text means not read yet. A reply without "+" leaves it empty, so a failed reading
    // is not kept and the next call asks again.
    if (fsNumCRO.isEmpty())
        fsNumCRO = Numero(Registro(43), 6, 4, 4);
    return fsNumCRO;
}

QString TZIVoECFMecaf::NumECF()
{
    if (fsNumECF.isEmpty())
        fsNumECF = Numero(Registro(48), 6, 6, 4);
    return fsNumECF;
}

QString TZIVoECFMecaf::NumSerie() { return QString::fromLatin1(CampoRegistro(49, 6, 10)); }

QString TZIVoECFMecaf::NumVersao()
{
    // FirmwareNovo tests the kept text without asking the printer, so this method has to succeed
    // once after Ativar clears it.
    if (fsNumVersao.isEmpty())
        fsNumVersao = Trim(QString::fromLatin1(CampoRegistro(47, 6, 7)));
    return fsNumVersao;
}

QString TZIVoECFMecaf::NumCRZ() { return QString::fromLatin1(CampoRegistro(42, 6, 4)); }

QString TZIVoECFMecaf::NumGNF() { return Numero(EnviaComando("31"), 352, 4, 4); }

void TZIVoECFMecaf::LerCNPJIE()
{
    const QByteArray r = Registro(88);
    // Both values are left as they were when the reply is not a "+" one, so a later call tries
    // again.
    if (!r.startsWith('+'))
        return;
    fsCNPJ = QString::fromLatin1(Campo(r, 6, 18));
    fsIE = QString::fromLatin1(Campo(r, 24, 15));
}

QString TZIVoECFMecaf::CNPJ()
{
    if (fsCNPJ.isEmpty())
        LerCNPJIE();
    return fsCNPJ;
}

QString TZIVoECFMecaf::IE()
{
    // The test is on the CNPJ although the IE is wanted: one reading fills both, and a printer
    // with an empty IE is not asked again on each call.
    if (fsCNPJ.isEmpty())
        LerCNPJIE();
    return fsIE;
}

double TZIVoECFMecaf::Subtotal() { return ValorRegistro(96, 6, 15); }

double TZIVoECFMecaf::TotalPago()
{
    const QByteArray r = Registro(97);
    const double v = Valor(r, 6, 15);
    const double sub = Subtotal();
    // Register 97 is a difference whose sign is its last character. With a subtotal of 50.00, a
    // 20.00 ending in "-" means 30.00 paid, and 5.00 without it means 55.00 paid. EfetuaPagamento
    // relies on a result above the subtotal to detect change.
    return ArredondaDecimais(r.endsWith('-') ? sub - v : sub + v, 2, raMeioAcima);
}

double TZIVoECFMecaf::GrandeTotal() { return ValorRegistro(39, 6, 19); }
double TZIVoECFMecaf::VendaBruta() { return ValorRegistro(40, 6, 19); }
double TZIVoECFMecaf::TotalIsencao() { return ValorRegistro(32, 6, 15); }
double TZIVoECFMecaf::TotalNaoTributado() { return ValorRegistro(33, 6, 15); }
double TZIVoECFMecaf::TotalSubstituicaoTributaria() { return ValorRegistro(34, 6, 15); }
double TZIVoECFMecaf::TotalDescontos() { return ValorRegistro(36, 6, 15); }
double TZIVoECFMecaf::TotalAcrescimos() { return ValorRegistro(37, 6, 15); }
double TZIVoECFMecaf::TotalCancelamentos() { return ValorRegistro(38, 6, 15); }
// Register 87 packs three amounts of 15 characters, at 6, 21 and 36; this and the next two readers
// each query it anew for their own part.
double TZIVoECFMecaf::TotalDescontosISSQN() { return ValorRegistro(87, 6, 15); }
double TZIVoECFMecaf::TotalAcrescimosISSQN() { return ValorRegistro(87, 21, 15); }
double TZIVoECFMecaf::TotalCancelamentosISSQN() { return ValorRegistro(87, 36, 15); }
