// The DataRegis driver's exchange (frames, reply blocks, status codes), activation,
// readers, state, and the state file that keeps the open coupon's picture.

#include "ZIVoECFDataRegis.h"

#include "CamposECF.h"
#include "Caminhos.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ZIVoDevice.h"
#include "ProtocoloSerial.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>

namespace {
// ACKB and DADOS are compared with the first byte of a reply: ACKB means the status must still be
// requested with "R", DADOS means the answer itself follows.
const char ACKB = 0x06;
const char DADOS = 0x08;
// SUB just before the closing CR marks the last block of a reply; a block closed by CR alone has
// another one after it.
const char SUB = 0x1A;
const char INICIO = char(0xFE);

const QString SecaoECF = QStringLiteral("ECF");
const QString SecaoVariaveis = QStringLiteral("Variaveis");
const QString SecaoItens = QStringLiteral("Itens");

// A number of the state file, written with the decimal comma and read with either mark.
double LeNumero(const TIniFile& Ini, const QString& Secao, const QString& Chave)
{
    // A missing key reads as "0", and text that does not parse also gives 0. The mark is
    // normalised first, so "12.50" and "12,50" both reach the conversion as "12,50".
    QString t = Ini.ReadString(Secao, Chave, QStringLiteral("0")).trimmed();
    t.replace(u'.', u',');
    return StrToFloatDef(t, 0);
}
}  // namespace

TZIVoECFDataRegis::TZIVoECFDataRegis(QObject* AOwner) : TZIVoECFClass(AOwner)
{
    AplicaConfigModelo(ecfDataRegis);
}

// ---- frames and replies

QByteArray TZIVoECFDataRegis::Quadro(const QByteArray& cmd)
{
    // The sequence number advances on every call, whether or not the frame is sent; after 250
    // comes 1.
    fsSEQ = fsSEQ >= 250 ? 1 : fsSEQ + 1;
    QByteArray q = QByteArray(1, INICIO) + char(fsSEQ);
    if (cmd.isEmpty())
        return q;
    // The body is the command letter, one byte with the count of parameters, then the parameters,
    // so at most 255 parameter bytes fit. The sum covers the body but not the start byte or the
    // sequence number. For "gSN" the body is 67 02 53 4E in hex, which adds up to 266 and is sent
    // as 0A, the low byte.
    const QByteArray corpo = cmd.left(1) + char(cmd.size() - 1) + cmd.mid(1);
    quint8 soma = 0;
    for (char c : corpo)
        soma = quint8(soma + quint8(c));
    return q + corpo + char(soma);
}

QByteArray TZIVoECFDataRegis::DadosResposta(const QByteArray& Resposta)
{
    // Joins the data of every block in the reply. A block is INICIO, three header bytes, data, one
    // check byte, an optional SUB and CR. The check byte is dropped here without being compared.
    QByteArray dados;
    qsizetype i = Resposta.indexOf(INICIO);
    while (i >= 0) {
        // The search for CR starts after the header, because a header byte may have the same value
        // as CR.
        qsizetype fim = Resposta.indexOf(CR, i + 4);
        if (fim < 0)
            fim = Resposta.size() - 1;  // read as if its last byte were the CR
        const qsizetype inicio = i + 4;
        // Leaves out the check byte, plus SUB when there is one. With INICIO at 0 and two data
        // bytes at 4 and 5, CR falls at 7 or, after SUB, at 8; either way the cut is at 6 and both
        // data bytes are kept.
        const qsizetype corte = (fim >= 1 && Resposta.at(fim - 1) == SUB) ? fim - 2 : fim - 1;
        if (corte > inicio)
            dados += Resposta.mid(inicio, corte - inicio);
        i = Resposta.indexOf(INICIO, fim + 1);
    }
    return dados;
}

// An empty text means success, which is how 'K' is reported; a code outside the table still gives
// a text, so it counts as an error. EnviaComando_ECF assigns '1' and '2' itself when a reply does
// not match the command or is too short to hold a status.
QString TZIVoECFDataRegis::MensagemStatus(char Codigo)
{
    static const QHash<char, QString> textos = {
        {'1', QStringLiteral("Resposta do ECF inválida")},
        {'2', QStringLiteral("Não foi possivel detectar o Erro")},
        {'A', QStringLiteral("Memoria Fiscal Trocada")},
        {'B', QStringLiteral("Buffer de impressão Cheia")},
        {'C', QStringLiteral("Comando Não Executado")},
        {'D', QStringLiteral("Desconto Acima do Permitido")},
        {'E', QStringLiteral("EPROM Fiscal Desconectada")},
        {'F', QStringLiteral("ERRO FISCAL")},
        {'G', QStringLiteral("Sem CNPJ;IE/CCM")},
        {'H', QStringLiteral("Quantidade ou´Número de Relatórios Gerenciais Inválido")},
        {'I', QStringLiteral("COMANDO INVÁLIDO")},
        {'J', QStringLiteral("Venda Sujeita ao ICMS sem Inscrição Estadual programada")},
        {'M', QStringLiteral("Memória Fiscal sem Logotipo")},
        {'N', QStringLiteral("ESTADO INVÁLIDO")},
        {'P', QStringLiteral("FIM DE PAPEL")},
        {'R', QStringLiteral("Redução Z Obrigatória")},
        {'S', QStringLiteral("Venda Sujeita ao ISSQN sem Inscrição Municipal Programada")},
        {'T', QStringLiteral("Indice do Tributo Inválido")},
        {'U', QStringLiteral("Unidade de Medida Inválida")},
        {'V', QStringLiteral("Valor Total do Item Acima do Permitido")},
        {'W', QStringLiteral("Falta Senha para Permitir Gravação da Senha do Primeiro Usuário")},
        {'X', QStringLiteral("Leitura X Obrigatória para abertura do Caixa")},
        {'Y', QStringLiteral("Tentativa de Redução Z com Data/Hora anterior a última redução Gravada")},
        {'Z', QStringLiteral("Redução Z Realizada")},
        {'a', QStringLiteral("Sem Número de Fabricação")},
        {'b', QStringLiteral("Item de Cancelamento não encontrado")},
        {'c', QStringLiteral("Cancelamento Acima do Limite")},
        {'d', QStringLiteral("Data Inválida")},
        {'e', QStringLiteral("Versão Incorreta do Software Básico")},
        {'f', QStringLiteral("Sem Cliche")},
        {'g', QStringLiteral("Quantidade ou Número de Comprovante Inválido")},
        {'h', QStringLiteral("Esgotado Número de Vias para o Vinculado")},
        {'i', QStringLiteral("DADOS DO COMANDO INVÁLIDO")},
        {'n', QStringLiteral("Número de Finalizadora Inválido")},
        {'p', QStringLiteral("Falha na Impressora")},
        {'s', QStringLiteral("Desconto em Subtotal com Venda Sujeita ao ICMS/ISSQN não Permitido")},
        {'t', QStringLiteral("Palavra TOTAL e/ou suas variantes encontrada")},
        {'v', QStringLiteral("Cancelamento do Cupom Totalizado em Zero")},
        {'y', QStringLiteral("Tentativa de Ajusta Relógio com Data/Hora anterior a última redução Gravada")},
        {'z', QStringLiteral("Esgotamento da Capacidade de Gravação de dados na MF")},
    };
    if (Codigo == 'K')
        return QString();
    const auto it = textos.constFind(Codigo);
    return it != textos.cend() ? *it : QStringLiteral("Erro Código (") + QChar::fromLatin1(Codigo) + u')';
}

QByteArray TZIVoECFDataRegis::EnviaComando_ECF(const QByteArray& cmd)
{
    // fsStatusPedido and fsTamanhoEOT belong to VerificaFimLeitura and describe one exchange, so
    // leftovers from the previous command would suppress the status request or an EOT.
    fsACK = 0;
    fpComandoEnviado.clear();
    fpRespostaComando.clear();
    fsStatusPedido = false;
    fsTamanhoEOT = 0;
    // The status request runs with retries off. The guard puts the caller's setting back on every
    // way out, including the exceptions thrown below.
    const bool status = cmd == "R";
    const bool retentar = Retentar();
    if (status)
        SetRetentar(false);
    auto restaura = qScopeGuard([&] {
        if (status)
            SetRetentar(retentar);
    });

    // Built once, outside the loop, so each new attempt repeats the same sequence number.
    const QByteArray quadro = Quadro(cmd);
    TZIVoDevice* dev = Device();
    dev->SetTimeOutEscrita(2000);
    while (fpComandoEnviado.isEmpty()) {
        dev->Limpar();
        if (TransmitirComando(quadro))
            fpComandoEnviado = quadro;
    }
    if (!dev->CTS())
        dev->SetRTS(false);
    LerResposta();

    const QByteArray& r = fpRespostaComando;
    QByteArray resultado;
    char codigo = 'K';
    // A reply under two bytes, or one with another first byte, leaves the code at 'K' and returns
    // empty data without an exception, so callers must cope with an empty result.
    if (r.size() >= 2) {
        fsACK = quint8(r.at(0));
        if (r.at(0) == ACKB) {
            resultado = DadosResposta(r);
            // After an acknowledgement the blocks in the buffer are the answer to "R", whose sixth
            // data byte is the status code; with fewer than six bytes there is none to read, hence
            // '2'.
            codigo = resultado.size() >= 6 ? resultado.at(5) : '2';
        } else if (r.at(0) == DADOS) {
            resultado = DadosResposta(r);
            // The reply must echo the command letter, which is byte 2 of the sent frame and byte 4
            // here: the answer to "PS" must carry 'P'.
            if (r.size() < 5 || r.at(4) != quadro.at(2))
                codigo = '1';
        }
    }
    const QString texto = MensagemStatus(codigo);
    if (!texto.isEmpty()) {
        const QString erro = QStringLiteral("Erro retornado pela Impressora: ") + ModeloStr() +
                             QStringLiteral("\r\n\r\n") + texto;
        // Out of paper is the one error that does not raise: the user is warned and the data
        // already received is still returned.
        if (codigo != 'P')
            throw EZIVoECFSemResposta(erro);
        AvisarSemPapel();
        return resultado;
    }
    // The pause has a minimum of 300 for fmF03 and 100 for the others. Until the version is known,
    // Familia answers fmAntiga, so the first exchanges use 100.
    Dorme(std::max(IntervaloAposComando(), Familia() == fmF03 ? 300 : 100));
    return resultado;
}

bool TZIVoECFDataRegis::VerificaFimLeitura(QByteArray& Retorno, QDateTime&)
{
    // Receives the whole buffer read so far and returns true once the reply is complete. Besides
    // judging the bytes it drives the exchange, sending the status request and the EOT that asks
    // for the next block.
    if (Retorno.size() < 2 || Retorno.back() != CR)
        return false;
    TZIVoDevice* dev = Device();
    if (Retorno.size() == 2) {
        // DADOS and CR alone are just the announcement; the blocks are still to come.
        if (Retorno.at(0) == DADOS)
            return false;
        if (Retorno.at(0) != ACKB)
            return true;
        // An acknowledgement: the status follows the request "R", in the same buffer.
        if (!fsStatusPedido) {
            // This can be called again while the buffer still holds the same two bytes; the flag
            // keeps "R" from being sent twice.
            fsStatusPedido = true;
            Quadro(QByteArray());  // a frame built and dropped takes one number
            // With the number dropped above, a command numbered 7 is followed by an "R" numbered
            // 9.
            const QByteArray pedido = Quadro("R");
            dev->Limpar();
            dev->EnviaString(pedido);
        }
        return false;
    }
    // Each length gets one EOT: the stored size stops a second call with an unchanged buffer from
    // sending another. The last block is answered too, before the final test returns true.
    if (Retorno.size() != fsTamanhoEOT) {
        fsTamanhoEOT = Retorno.size();
        dev->EnviaByte(quint8(EOT));
    }
    return Retorno.endsWith(QByteArray(1, SUB) + CR);
}

bool TZIVoECFDataRegis::VerificaFimImpressao(QDateTime& TempoLimite)
{
    // Polls the printer with its own "R" exchange instead of going through EnviaComando_ECF, so a
    // failure here means "not finished yet" and not an exception.
    if (!EmLinha(1)) {
        Dorme(100);
        return false;
    }
    TZIVoDevice* dev = Device();
    const QByteArray pedido = Quadro("R");
    // VerificaFimLeitura is reused on a separate buffer, so its two fields must start clean here
    // as well.
    fsStatusPedido = false;
    fsTamanhoEOT = 0;
    QByteArray lido;
    try {
        dev->Limpar();
        dev->EnviaString(pedido);
    } catch (const Exception&) {
    }
    bool completo = false;
    // Up to ten reads add to the same buffer; a read that throws just uses up one turn.
    for (int i = 0; i < 10 && !completo; ++i) {
        try {
            lido += dev->LeString(100);
        } catch (const Exception&) {
        }
        completo = VerificaFimLeitura(lido, TempoLimite);
    }
    if (!completo)
        return false;
    const QByteArray dados = DadosResposta(lido);
    // The first status letter 'X' is the one Estado maps to estBloqueada; while it lasts, printing
    // is not taken as finished.
    return !dados.isEmpty() && dados.at(0) != 'X';
}

QByteArray TZIVoECFDataRegis::Comando(const QByteArray& cmd, int TimeOut, bool Espera)
{
    if (Espera)
        SetAguardaImpressao(true);
    // A TimeOut of zero or less selects the overload without one, leaving the wait at its current
    // setting.
    return TimeOut > 0 ? EnviaComando(cmd, TimeOut) : EnviaComando(cmd);
}

// ---- activation

void TZIVoECFDataRegis::Ativar()
{
    if (!PortaSerial())
        throw EZIVoECFErro(QStringLiteral("Esse modelo de impressora requer\nPorta Serial:  (COM1, COM2, COM3, ...)"));
    Device()->SetHandShake(hsDTR_DSR);
    TZIVoECFClass::Ativar();
    // Forgets the identity from an earlier activation, since these values are cached and another
    // printer may now be on the port.
    fsNumVersao.clear();
    fsNumSerie.clear();
    fsNumECF.clear();
    fsACK = 0;
    try {
        // NumVersao swallows communication errors, so an empty version is the sign that the
        // printer did not answer. It must also run before NumECF, because Familia chooses the
        // command and offsets from it.
        if (NumVersao().isEmpty())
            throw EZIVoECFNaoInicializado(QStringLiteral("Erro inicializando a impressora ") + ModeloStr());
        // Without a configured name, each printer gets its own file by number: ECF "12" uses
        // ZIVoECFDataRegis012.ini.
        fsArqINI = !fsNomeArqINI.isEmpty()
                       ? CaminhoLocal(fsNomeArqINI)
                       : PastaPrograma() + QStringLiteral("ZIVoECFDataRegis") +
                             ZerosEsquerda(Trim(NumECF()), 3) + QStringLiteral(".ini");
        LeArqINI();
    } catch (...) {
        // Any failure after the port is open closes it again before the exception goes on to the
        // caller.
        Desativar();
        throw;
    }
}

TZIVoECFDataRegis::TFamilia TZIVoECFDataRegis::Familia()
{
    // Works on the cached version without contacting the printer. An empty or unlisted ending
    // falls to fmAntiga.
    const QString fim = fsNumVersao.right(2);
    if (fim == u"03")
        return fmF03;
    if (fim == u"04")
        return fmF04;
    if (fim == u"05" || fim == u"06")
        return fmF05;
    return fmAntiga;
}

QByteArray TZIVoECFDataRegis::Identificacao()
{
    // Each family answers a different command with its own layout, so the offsets in the callers
    // must match the family. Nothing is cached here: every call is an exchange.
    switch (Familia()) {
    case fmF03: return Comando("PS");
    case fmF04: return Comando("PA");
    default: return Comando("l");
    }
}

QByteArray TZIVoECFDataRegis::Campo(const QByteArray& cmd, int De, int Ate)
{
    // De and Ate are 1-based and inclusive: Campo("d", 16, 21) takes six bytes from offset 15. A
    // short reply gives a shorter or empty field.
    return Comando(cmd).mid(De - 1, Ate - De + 1);
}

double TZIVoECFDataRegis::Centavos(const QByteArray& Digitos)
{
    // Reads digits with two implied decimals: "00000000012345" gives 123.45. Blank or non-numeric
    // text gives 0.
    bool ok = false;
    const qint64 v = Digitos.trimmed().toLongLong(&ok);
    return ok ? ArredondaDecimais(double(v) / 100, 2, raMeioAcima) : 0;
}

// ---- readers

QString TZIVoECFDataRegis::NumVersao()
{
    if (!fsNumVersao.isEmpty())
        return fsNumVersao;
    // The commands below are probes that some models may refuse, so retries are off meanwhile and
    // the guard restores them.
    const bool retentar = Retentar();
    SetRetentar(false);
    auto restaura = qScopeGuard([&] { SetRetentar(retentar); });
    QByteArray v;
    try {
        v = Comando("PS").left(5);
    } catch (const Exception&) {
    }
    if (v.trimmed().isEmpty()) {
        try {
            // Tried when "PS" fails or comes back blank. "PA" is tried only if this one throws.
            // When nothing answers, the cache stays empty and the next call probes again.
            v = Comando("l").mid(38, 5);
        } catch (const Exception&) {
            try {
                v = Comando("PA").left(5);
            } catch (const Exception&) {
                v.clear();
            }
        }
    }
    fsNumVersao = QString::fromLatin1(v);
    return fsNumVersao;
}

QDateTime TZIVoECFDataRegis::DataHora()
{
    const QByteArray r = Comando("d");
    const QDate data = QDate::fromString(QString::fromLatin1(r.left(8)), QStringLiteral("dd/MM/yy"));
    // Qt reads a two-digit year as 19xx, so "24" arrives as 1924 and is moved to 2024. The time
    // has hours and minutes, with seconds at zero.
    const QDate comSeculo = data.isValid() && data.year() < 2000 ? data.addYears(100) : data;
    return QDateTime(comSeculo, QTime(r.mid(9, 2).toInt(), r.mid(12, 2).toInt()));
}

QString TZIVoECFDataRegis::NumCupom()
{
    return QString::fromLatin1(F03ouF04() ? Campo("d", 16, 21) : Campo("d", 15, 20));
}

QString TZIVoECFDataRegis::NumECF()
{
    if (fsNumECF.isEmpty())
        fsNumECF = QString::fromLatin1(F03ouF04() ? Identificacao().mid(6, 3) : Identificacao().mid(14, 3));
    return fsNumECF;
}

QString TZIVoECFDataRegis::NumSerie()
{
    // Unlike NumECF, this asks the printer on each call and refreshes the field that the state
    // file is checked against.
    fsNumSerie = Trim(QString::fromLatin1(F03ouF04() ? Identificacao().mid(13, 6) : Identificacao().mid(31, 7)));
    return fsNumSerie;
}

double TZIVoECFDataRegis::Subtotal()
{
    try {
        const QByteArray r = Comando("C");
        // The adjustment is signed and added to the printer's amount. For 'S', 100.00 with an
        // adjustment of -10.00 and nothing paid gives 90.00; for 'T', 120.00 paid and 20.00
        // reported, with no adjustment, gives 100.00. Any other letter gives 0, as does a
        // communication error, so 0 does not prove an empty coupon.
        const double v = Centavos(r.mid(1, 14)) + fsDescontoAcrescimo;
        double s = 0;
        if (r.startsWith('S'))
            s = fsTotalPago + v;
        else if (r.startsWith('T'))
            s = fsTotalPago - v;
        return ArredondaDecimais(s, 2, raMeioAcima);
    } catch (const Exception&) {
        return 0;
    }
}

QString TZIVoECFDataRegis::CNPJ()
{
    return QString::fromLatin1(F03ouF04() ? Identificacao().mid(140, 20) : Identificacao().mid(194, 20));
}

QString TZIVoECFDataRegis::IE()
{
    return QString::fromLatin1(F03ouF04() ? Identificacao().mid(160, 20) : Identificacao().mid(213, 20));
}

double TZIVoECFDataRegis::GrandeTotal() { return Centavos(F03ouF04() ? Campo("gSN", 118, 133) : Campo("d", 21, 36)); }

QString TZIVoECFDataRegis::NumCRO()
{
    const TFamilia f = Familia();
    // The other two families get an empty text without any exchange.
    return f == fmF04 || f == fmF05 ? QString::fromLatin1(Campo("o", 1, 3)) : QString();
}

QString TZIVoECFDataRegis::NumCCF()
{
    const TFamilia f = Familia();
    return f == fmF04 || f == fmF05 ? QString::fromLatin1(Campo("o", 8, 13)) : QString();
}

QString TZIVoECFDataRegis::NumCRZ()
{
    return QString::fromLatin1(F03ouF04() ? Campo("gSN", 88, 93) : Campo("o", 4, 7));
}

QString TZIVoECFDataRegis::NumCOOInicial()
{
    return QString::fromLatin1(F03ouF04() ? Campo("gSN", 94, 99) : Campo("o", 38, 43));
}

double TZIVoECFDataRegis::VendaBruta() { return Centavos(F03ouF04() ? Campo("gSN", 150, 163) : Campo("V", 33, 48)); }

double TZIVoECFDataRegis::TotalAcrescimos()
{
    if (F03ouF04())
        return Centavos(Campo("gSN", 178, 191));
    const QByteArray r = Comando("V");
    // In this layout the amount is split over two 14-digit fields, added from a single reply. The
    // offsets are 0-based, unlike those of Campo, and the second field lies 42 bytes after the
    // first, as in the cancellations and discounts below.
    return ArredondaDecimais(Centavos(r.mid(62, 14)) + Centavos(r.mid(104, 14)), 2, raMeioAcima);
}

double TZIVoECFDataRegis::TotalCancelamentos()
{
    if (F03ouF04())
        return Centavos(Campo("gSN", 164, 177));
    const QByteArray r = Comando("V");
    return ArredondaDecimais(Centavos(r.mid(48, 14)) + Centavos(r.mid(90, 14)), 2, raMeioAcima);
}

double TZIVoECFDataRegis::TotalDescontos()
{
    if (F03ouF04())
        return Centavos(Campo("gSN", 192, 205));
    const QByteArray r = Comando("V");
    return ArredondaDecimais(Centavos(r.mid(76, 14)) + Centavos(r.mid(118, 14)), 2, raMeioAcima);
}

double TZIVoECFDataRegis::TotalDoIndice(const QString& Indice)
{
    // The totals are refreshed before the index is tested. Indice is a reference to the caller's
    // field, so the test sees the value that field has after the refresh. An index with no
    // matching rate gives 0.
    LerTotaisAliquota();
    if (Indice.isEmpty())
        return 0;
    TZIVoECFAliquota* a = AchaICMSIndice(Indice);
    return a ? a->Total() : 0;
}

double TZIVoECFDataRegis::TotalSubstituicaoTributaria() { return TotalDoIndice(fsIndFF); }
double TZIVoECFDataRegis::TotalNaoTributado() { return TotalDoIndice(fsIndNN); }
double TZIVoECFDataRegis::TotalIsencao() { return TotalDoIndice(fsIndII); }

// Anything but "N" counts as open, even an empty field, whereas PoucoPapel needs an explicit "N"
// to report low paper.
bool TZIVoECFDataRegis::GavetaAberta() { return Campo("R", 4, 4) != "N"; }
bool TZIVoECFDataRegis::PoucoPapel() { return Campo("R", 2, 2) == "N"; }
bool TZIVoECFDataRegis::HorarioVerao()
{
    const int p = F03ouF04() ? 15 : 9;
    return Campo("d", p, p) == "V";
}

TZIVoECFEstado TZIVoECFDataRegis::Estado()
{
    if (!Ativo()) {
        fpEstado = estNaoInicializada;
        return fpEstado;
    }
    const QByteArray r = Comando("R");
    // An empty reply keeps the last known state; a letter not listed below becomes
    // estDesconhecido.
    if (r.isEmpty())
        return fpEstado;
    switch (r.at(0)) {
    case 'L': fpEstado = estLivre; break;
    case 'V': fpEstado = estVenda; break;
    case 'F': fpEstado = estPagamento; break;
    case 'R': fpEstado = estRelatorio; break;
    case 'I': fpEstado = estNaoFiscal; break;
    case 'A': fpEstado = estRequerX; break;
    case 'O': fpEstado = estRequerZ; break;
    case 'X': fpEstado = estBloqueada; break;
    default: fpEstado = estDesconhecido;
    }
    return fpEstado;
}

// ---- the state file

void TZIVoECFDataRegis::ZeraCupom()
{
    fsItensCupom.clear();
    fsTotalPago = 0;
    fsDescontoAcrescimo = 0;
    fsTotalAcumulado = 0;
}

void TZIVoECFDataRegis::GravaArqINI()
{
    // LeArqINI accepts the file only when both identity values match, so the serial number must be
    // filled in before writing.
    if (fsNumSerie.isEmpty())
        NumSerie();
    TIniFile ini(fsArqINI);
    ini.WriteString(SecaoECF, QStringLiteral("NumECF"), fsNumECF);
    ini.WriteString(SecaoECF, QStringLiteral("NumSerie"), fsNumSerie);
    ini.WriteFloat(SecaoVariaveis, QStringLiteral("TotalPago"), fsTotalPago);
    ini.WriteFloat(SecaoVariaveis, QStringLiteral("DescontoAcrescimo"), fsDescontoAcrescimo);
    ini.WriteFloat(SecaoVariaveis, QStringLiteral("TotalAcumulado"), fsTotalAcumulado);
    // Cleared first, or a list shorter than the saved one would leave old items behind it.
    ini.EraseSection(SecaoItens);
    // Once something has been paid, the items are dropped from memory as well as from the file.
    if (fsTotalPago != 0)
        fsItensCupom.clear();
    else
        for (int i = 0; i < fsItensCupom.size(); ++i)
            ini.WriteString(SecaoItens, ZerosEsquerda(i, 3), fsItensCupom.at(i));
}

void TZIVoECFDataRegis::LeArqINI()
{
    ZeraCupom();
    const TZIVoECFEstado estado = Estado();
    if (!QFile::exists(fsArqINI)) {
        // With no saved picture, the printer's own subtotal is the starting total of a sale
        // already open.
        if (estado == estVenda)
            fsTotalAcumulado = Subtotal();
        return;
    }
    NumECF();
    if (fsNumSerie.isEmpty())
        NumSerie();
    TIniFile ini(fsArqINI);
    // A file from another printer is ignored, leaving the zeros set by ZeraCupom.
    if (Trim(ini.ReadString(SecaoECF, QStringLiteral("NumECF"))) != Trim(fsNumECF) ||
        Trim(ini.ReadString(SecaoECF, QStringLiteral("NumSerie"))) != Trim(fsNumSerie))
        return;
    // The paid amount and the adjustment must be loaded before Subtotal is called below, since it
    // computes with both.
    fsTotalPago = LeNumero(ini, SecaoVariaveis, QStringLiteral("TotalPago"));
    fsDescontoAcrescimo = LeNumero(ini, SecaoVariaveis, QStringLiteral("DescontoAcrescimo"));
    fsTotalAcumulado = LeNumero(ini, SecaoVariaveis, QStringLiteral("TotalAcumulado"));
    if (fsTotalAcumulado > 0) {
        const double subtotal = Subtotal();
        // When the two disagree, the printer's figure wins over the saved one.
        if (fsTotalAcumulado != subtotal)
            fsTotalAcumulado = subtotal;
    }
    if (estado == estVenda) {
        for (int i = 0;; ++i) {
            // Keys run from 000 without gaps, as GravaArqINI writes them; the first missing key
            // returns the marker and ends the list.
            const QString item = ini.ReadString(SecaoItens, ZerosEsquerda(i, 3), QStringLiteral("*FIM*"));
            if (item == u"*FIM*")
                break;
            fsItensCupom.append(item);
        }
    } else {
        // Outside a sale the saved items describe a coupon no longer in that state, so they are
        // erased to keep a later activation from loading them.
        ini.EraseSection(SecaoItens);
        ini.WriteFloat(SecaoVariaveis, QStringLiteral("TotalAcumulado"), 0);
    }
}
