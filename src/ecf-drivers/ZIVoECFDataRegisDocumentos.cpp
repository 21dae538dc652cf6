// The DataRegis driver's tables, coupon, non-fiscal receipt, reports, readings, summer
// time, operator, and the cheque with its bank layouts.

#include "ZIVoECFDataRegis.h"

#include "CamposECF.h"
#include "Caminhos.h"
#include "Decimal.h"
#include "Formatacao.h"
#include "IniFile.h"
#include "Relogio.h"
#include "Textos.h"
#include "ProtocoloSerial.h"

#include <QFile>
#include <QTextStream>

namespace {
// One Latin-1 byte per character, so field widths counted in characters are also widths in bytes
// of the frame.
QByteArray Texto(const QString& T) { return T.toLatin1(); }
// Six digits, day first: 5 March 2024 becomes "050324". The date must be valid, because an invalid
// one formats to an empty string and shortens the fixed-width command.
QByteArray Data6(const QDateTime& D) { return D.toString(QStringLiteral("ddMMyy")).toLatin1(); }

// The built-in bank layouts: code, name and the 20 layout digits.
const char* const ModelosPadrao[][3] = {
    {"001", "BANCO DO BRASIL S/A", "02750412070010001325"}, {"003", "BANCO DA AMAZONIA S/A", "01650400060009001121"},
    {"004", "BANCO DO NORDESTE DO BRA", "02650500070009001122"}, {"006", "BANCO NACIONAL DE CREDIT", "02650500070009001122"},
    {"008", "BANCO MERIDIONAL DO BRAS", "01750500070010001230"}, {"022", "BANCO DE CREDITO REAL DE", "00760300050008001123"},
    {"027", "BANCO DO ESTADO DE SANTA", "01650401060008001026"}, {"028", "BANCO DO ESTADO DA BAHIA", "02650500070010001222"},
    {"029", "BANCO DO ESTADO DO RIO D", "01750500090011001424"}, {"031", "BANCO DO ESTADO DE GOIAS", "02650500070009001122"},
    {"033", "BANCO DO ESTADO DE SAO P", "01690500080010001237"}, {"034", "BANCO DO ESTADO DO AMAZO", "01650400060008001021"},
    {"037", "BANCO DO ESTADO DO PARA", "01650400060009001121"}, {"038", "BANCO DO ESTADO DO PARAN", "02750610080011001425"},
    {"039", "BANCO DO ESTADO DO PIAUI", "01650410060008001021"}, {"041", "BANCO DO ESTADO DO RIO G", "02760500080011001331"},
    {"048", "BANCO DO ESTADO DE MINAS", "01740300060009001120"}, {"070", "BANCO REGIONAL  DE BRASI", "01650400060009001121"},
    {"104", "CAIXA ECONOMICA FEDERAL", "01750410060009001537"}, {"106", "BANCO CREFISUL S/A", "01780500080010001227"},
    {"150", "CAIXA ECONOMICA DO ESTAD", "02650500070009001122"}, {"151", "CAIXA ECONOMICA DO ESTAD", "01750400070009001219"},
    {"152", "CAIXA ECONOMICA DO ESTAD", "01650400060009001121"}, {"153", "CAIXA ECONOMICA DO ESTAD", "01650500070009001122"},
    {"168", "BANCO DE MONTREAL S/A -", "01650400070009001125"}, {"207", "BANCO GERAL DO COMERCIO", "01730400070010001227"},
    {"215", "BANCO AMERICA DO SUL S/A", "01730400060009001136"}, {"219", "BANCO DE CREDITO DE SAO", "01650400070009001125"},
    {"220", "BANCO ANTONIO DE QUEIROZ", "01650400060009001121"}, {"230", "BANCO BANDEIRANTES S/A", "01700400060009001228"},
    {"231", "BANCO BOAVISTA S/A", "01740400060009001229"}, {"237", "BANCO BRASILEIRO DE DESC", "03720600090012001534"},
    {"244", "BANCO CIDADE DE SAO PAUL", "01650500070009001223"}, {"254", "PARANA BANCO S/A", "01650400070010001325"},
    {"275", "BANCO REAL", "01720500070009001232"}, {"282", "BANCO BRASILEIRO COMERCI", "01650400060009001121"},
    {"291", "BANCO DE CREDITO NACIONA", "02720400070009001222"}, {"294", "BANCO DE CREDITO REAL DO", "01650400070009001125"},
    {"302", "BANCO DO PROGRESSO S/A", "01650400060009001121"}, {"320", "BANCO INDUSTRIAL E COMER", "02650500070009001122"},
    {"334", "BANCO ECONOMICO S/A", "01750400070009001128"}, {"341", "BANCO ITAU S/A", "02800512070010001334"},
    {"344", "BANCO MERCANTIL DE PERNA", "01650400070009001125"}, {"346", "BANCO FRANCES E BRASILEI", "01760400070009001231"},
    {"347", "BANCO SUDAMERIS BRASIL S", "00710400070010001326"}, {"353", "BANCO GERAL DO COMERCIO", "01750300050008001132"},
    {"366", "BANCO SOGERAL S/A", "02650502080010001223"}, {"369", "BANCO DIGITAL S/A", "01650500070009001122"},
    {"370", "BANCO EUROPEU", "01650400060009001121"}, {"372", "BANCO ITAMARATI S/A", "01750400070010001323"},
    {"376", "BANCO CHASE MANHATAN S/A", "01650400070009001125"}, {"388", "BANCO MERCANTIL DE DESCO", "02650500070010001222"},
    {"389", "BANCO MERCANTIL DO BRASI", "01650500070009001223"}, {"392", "BANCO MERCANTIL DE SAO P", "02760600090011001338"},
    {"394", "BANCO DE CREDITO REAL DE", "00740300050008001223"}, {"399", "BANCO BAMERINDUS DO BRAS", "02750510080011001425"},
    {"409", "UNIBANCO - UNIAO DE BANC", "02700500080011001334"}, {"415", "BANCO NACIONAL S/A", "02730502080211021323"},
    {"420", "BANCO NACIONAL DO NORTE", "01650400070009001125"}, {"422", "BANCO SAFRA", "01750400060009001226"},
    {"424", "BANCO NOROESTE S/A", "01750500070009001222"}, {"434", "BANCO POPULAR DE FORTALE", "01650400060009001121"},
    {"453", "BANCO RURAL S/A", "01650400060009001128"}, {"466", "BANCO MITSUBISHI BRASILE", "01650400060009001126"},
    {"472", "LLOYDS BANK", "02650500070010001222"}, {"473", "BANCO FINANCIAL PORTUGUE", "01650400060009001121"},
    {"477", "CITYBANK N.A.", "02760600080011001325"}, {"479", "THE FIRST NATIONAL BANK", "00750400070009001225"},
    {"480", "BANCO ROYAL DO CANADA", "02650500070009001125"}, {"487", "DEUTSCHE BANK", "02650500070009001122"},
    {"493", "BANCO UNION, C.A.", "01650500070009001122"}, {"494", "BANCO DE LA REPUBLICA OR", "01650400070009001121"},
    {"495", "BANCO DE LA PROVINCIA DE", "01650400070009001121"}, {"498", "BANCO EXTERIOR DE SPANA", "01650400060008001021"},
    {"602", "BANCO PATENTE S/A", "02650500070009001125"}, {"605", "BANCO PAO DE ACUCAR S/A", "01650400060008001124"},
    {"606", "BANCO GRANDE RIO S/A", "01650500070009001122"}, {"611", "BANCO PAULISTA S/A", "01650400070009001125"},
    {"642", "BANCO GERAL DO COMERCIO", "01740500080011001338"}, {"748", "SICREDI", "02750410070010001325"},
    {"999", "", "02750400060009001232"}, {"756", "SICOOB NORTE DO PR", "02700509080011001435"},
    {"356", "BANCO REAL", "02670512080511051445"},
};
}  // namespace

// ---- rates

void TZIVoECFDataRegis::CarregaAliquotas()
{
    // The base call comes first because the code below adds straight into fpAliquotas without
    // creating it.
    TZIVoECFClass::CarregaAliquotas();
    fsIndFF.clear();
    fsIndNN.clear();
    fsIndII.clear();
    auto adiciona = [this](int i, QChar Letra, double Aliquota, double Total) {
        auto* a = new TZIVoECFAliquota;
        fpAliquotas->Add(a);
        a->SetIndice(Indice2(i));
        a->SetAliquota(Aliquota);
        a->SetTotal(Total);
        const QChar letra = Letra.toUpper();
        if (letra == u'F' || letra == u'I' || letra == u'N') {
            (letra == u'F' ? fsIndFF : letra == u'I' ? fsIndII : fsIndNN) = a->Indice();
            a->SetTipo(u'T');
        } else
            a->SetTipo(letra);
    };
    // Both reply formats feed the same lambda; only the way the entries are cut differs.
    try {
        if (F03ouF04()) {
            const QByteArray r = Comando("Q");
            bool ok = false;
            // The reply starts with a two-digit count. If it is not a number it counts as zero and
            // the list stays without entries.
            int n = r.left(2).toInt(&ok);
            if (!ok)
                n = 0;
            for (int i = 0; i < n; ++i) {
                // Entries of five characters follow the count: a letter and the rate in
                // hundredths. "T1800" gives type T and 18.00. This reply is not read for totals,
                // so they start at zero and LerTotaisAliquota fills them.
                const QByteArray e = r.mid(5 * i + 2, 5);
                adiciona(i, QChar::fromLatin1(e.at(0)), e.mid(1, 4).toInt() / 100.0, 0);
            }
        } else {
            QByteArray r = Comando("p");
            // The last 14 bytes are not part of the rate entries. They must go before the split,
            // or their digits would be appended to the last entry; a reply shorter than that
            // becomes empty and yields no rates.
            r.chop(std::min<qsizetype>(14, r.size()));
            QList<QByteArray> entradas;
            // Entries have no fixed start here: each ASCII letter opens a new one and the bytes
            // after it belong to it. Bytes ahead of the first letter are dropped.
            for (char c : r) {
                if (QChar::fromLatin1(c).isLetter() && uchar(c) < 0x80)
                    entradas.append(QByteArray(1, c));
                else if (!entradas.isEmpty())
                    entradas.last() += c;
            }
            for (int i = 0; i < entradas.size(); ++i) {
                QByteArray e = entradas.at(i);
                // Padding to 33 with zeros lets a bare letter be read like a full entry, with rate
                // 0 and total 0.
                e += QByteArray(std::max<qsizetype>(0, 33 - e.size()), '0');
                adiciona(i, QChar::fromLatin1(e.at(0)), e.mid(1, 4).toInt() / 100.0, Centavos(e.mid(5, 14)));
            }
        }
    } catch (...) {
        // A half-read table must not stay behind as if it were complete, so the list is dropped
        // before the error goes on.
        fpAliquotas.reset();
        throw;
    }
}

void TZIVoECFDataRegis::LerTotaisAliquota()
{
    // The other families already deliver the totals together with the rates, so the reload is
    // enough for them. F03 and F04 need the second reading below.
    CarregaAliquotas();
    if (!F03ouF04() || !fpAliquotas)
        return;
    const QByteArray r = Comando("GSN");
    // Totals are cut from the reading by position: slots of 33 bytes starting at 229, with 14
    // digits at offset 5. The first total begins at 234, the second at 267. This works only while
    // the list keeps the order in which CarregaAliquotas filled it.
    qsizetype p = 229;
    for (TZIVoECFAliquota* a : *fpAliquotas) {
        a->SetTotal(Centavos(r.mid(p + 5, 14)));
        p += 33;
    }
}

TZIVoECFAliquota* TZIVoECFDataRegis::AchaICMSAliquota(QString& AliquotaICMS)
{
    const QChar c = AliquotaICMS.isEmpty() ? QChar() : AliquotaICMS.at(0).toUpper();
    if (c == u'F' || c == u'I' || c == u'N') {
        // The remembered indices are filled by CarregaAliquotas, so the list is asked for before
        // they are read.
        if (!Aliquotas())
            return nullptr;
        const QString indice = c == u'F' ? fsIndFF : c == u'I' ? fsIndII : fsIndNN;
        TZIVoECFAliquota* a = indice.isEmpty() ? nullptr : AchaICMSIndice(indice);
        if (a) {
            AliquotaICMS = a->Indice();
            return a;
        }
    } else if (c == u'S' || c == u'T')
        AliquotaICMS = QStringLiteral("T") + ZerosEsquerda(AliquotaICMS.mid(1, 2), 2);
    return TZIVoECFClass::AchaICMSAliquota(AliquotaICMS);
}

void TZIVoECFDataRegis::ProgramaAliquota(double Aliquota, QChar Tipo, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    Comando("Z01" + Texto(QString(Tipo.toUpper())) + CampoNumerico(Aliquota, 2, 4), 20);
    CarregaAliquotas();
}

// ---- payment methods, receipt kinds, units

void TZIVoECFDataRegis::CarregaFormasPagamento()
{
    TZIVoECFClass::CarregaFormasPagamento();
    try {
        if (F03ouF04()) {
            // Line feeds are removed first because the slots are cut by position.
            const QByteArray r = Comando("f").replace('\n', QByteArray());
            for (int i = 1; i <= 32; ++i) {
                // There are 32 slots of 30 characters. Blank ones are skipped, but the index still
                // follows the slot: with slot 2 empty, slot 3 keeps index 2.
                const QByteArray slot = r.mid(30 * (i - 1), 30).trimmed();
                if (slot.isEmpty())
                    continue;
                TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
                f->SetIndice(Indice2(i - 1));
                f->SetDescricao(QString::fromLatin1(slot.mid(2, 14)));
                f->SetTotal(Centavos(slot.mid(17, 14)));
                // No flag for linked coupons is read from this reply, so every method is marked as
                // allowing them.
                f->SetPermiteVinculado(true);
            }
        } else {
            const QByteArray r = Comando("L").replace('\n', QByteArray());
            for (int i = 0; 29 * i < r.size(); ++i) {
                // Records of 29 characters: 14 of name, one flag where "T" allows a linked coupon,
                // and 14 digits of total.
                const QByteArray e = r.mid(29 * i, 29);
                TZIVoECFFormaPagamento* f = fpFormasPagamento->New();
                f->SetIndice(Indice2(i));
                f->SetDescricao(Trim(QString::fromLatin1(e.left(14))));
                f->SetPermiteVinculado(e.mid(14, 1) == "T");
                f->SetTotal(Centavos(e.mid(15, 14)));
            }
        }
    } catch (...) {
        // As with the rates, a partly read list is discarded before the error is passed on.
        fpFormasPagamento.reset();
        throw;
    }
}

// The load reads names and totals from the same reply, so refreshing the totals means loading the
// list again.
void TZIVoECFDataRegis::LerTotaisFormaPagamento() { CarregaFormasPagamento(); }

void TZIVoECFDataRegis::ProgramaFormaPagamento(QByteArray& Descricao, bool PermiteVinculado, const QString& Posicao)
{
    Q_UNUSED(Posicao);
    const QString descricao = Trim(QString::fromLatin1(Descricao));
    // The name is trimmed before the search, so padding alone cannot make a duplicate look new.
    // The check runs before anything is sent.
    if (AchaFPGDescricao(descricao, true, true, false))
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento já cadastrada"));
    const QByteArray campo = Ajusta(Texto(descricao), 14);
    // F03 and F04 take no flag for linked coupons; in the other families it goes ahead of the
    // 14-character name.
    if (F03ouF04())
        Comando("t01" + campo + "/");
    else
        Comando("t01" + QByteArray(PermiteVinculado ? "T" : "N") + campo + "01");
    // The new method is added to the list in memory instead of reading the table again. New()
    // already counts it, hence the minus one: with three methods present, the new one gets index
    // 3.
    if (TZIVoECFFormasPagamento* lista = FormasPagamento()) {
        TZIVoECFFormaPagamento* f = lista->New();
        f->SetIndice(Indice2(lista->Count() - 1));
        f->SetDescricao(descricao);
        f->SetPermiteVinculado(PermiteVinculado);
    }
}

void TZIVoECFDataRegis::CarregaComprovantesNaoFiscais()
{
    TZIVoECFClass::CarregaComprovantesNaoFiscais();
    // F03 and F04 are not asked for receipt kinds; their list stays as the base call left it.
    if (F03ouF04())
        return;
    try {
        // Two tables are joined in one list. This one has records of 24 characters, of which the
        // first 20 are the name, and is numbered from 1.
        const QByteArray q = Comando("q", 5);
        for (int i = 0; 24 * i < q.size(); ++i) {
            auto* c = new TZIVoECFComprovanteNaoFiscal;
            c->SetIndice(Indice2(i + 1));
            c->SetDescricao(Trim(QString::fromLatin1(q.mid(24 * i, 20))));
            fpComprovantesNaoFiscais->Add(c);
        }
        // The second table has records of 30 characters, 12 of name and 14 of total, and is
        // numbered from 90. These are the codes RegistraItemNaoFiscal accepts.
        const QByteArray w = Comando("W", 5);
        for (int i = 0; 30 * i < w.size(); ++i) {
            auto* c = new TZIVoECFComprovanteNaoFiscal;
            c->SetIndice(QString::number(90 + i));
            c->SetDescricao(Trim(QString::fromLatin1(w.mid(30 * i, 12))));
            c->SetTotal(Centavos(w.mid(30 * i + 12, 14)));
            fpComprovantesNaoFiscais->Add(c);
        }
    } catch (...) {
        fpComprovantesNaoFiscais.reset();
        throw;
    }
}

void TZIVoECFDataRegis::LerTotaisComprovanteNaoFiscal() { CarregaComprovantesNaoFiscais(); }

void TZIVoECFDataRegis::ProgramaComprovanteNaoFiscal(QByteArray& Descricao, const QString& Tipo, const QString& Posicao)
{
    Q_UNUSED(Tipo);
    Q_UNUSED(Posicao);
    Comando("e01" + Ajusta(Descricao, 20) + "01");
    CarregaComprovantesNaoFiscais();
}

void TZIVoECFDataRegis::CarregaUnidadesMedida()
{
    TZIVoECFClass::CarregaUnidadesMedida();
    // Units exist only for the F05 family here, and VendeItem sends a unit index only there.
    if (Familia() != fmF05)
        return;
    const QByteArray r = Comando("m", 5);
    for (int i = 0; 4 * i < r.size(); ++i) {
        // Two digits of index and two characters of unit: "03KG" is index 3, unit KG. The index
        // comes from the record and not from its position.
        const QByteArray e = r.mid(4 * i, 4);
        auto* u = new TZIVoECFUnidadeMedida;
        u->SetIndice(Indice2(e.left(2).toInt()));
        u->SetDescricao(Trim(QString::fromLatin1(e.mid(2, 2))));
        fpUnidadesMedida->Add(u);
    }
}

void TZIVoECFDataRegis::ProgramaUnidadeMedida(QByteArray& Descricao)
{
    // Returns quietly when the family has no unit table or the unit is already there, so it can be
    // called repeatedly with the same unit.
    if (Familia() != fmF05 || AchaUMDDescricao(QString::fromLatin1(Descricao)))
        return;
    Comando("s01" + Ajusta(Descricao, 2));
    CarregaUnidadesMedida();
}

// ---- coupon

void TZIVoECFDataRegis::AbreCupom()
{
    // The first item opens the coupon; a free printer only needs the picture reset.
    if (Estado() == estLivre)
        FechaCupom(QByteArray(), 0);
}

// Builds one fixed-width record, sends it with a letter chosen by price precision and discount or
// surcharge, then keeps the record. CancelaItemVendido later repeats it to the printer, so its
// content must stay exactly as it was sent.
void TZIVoECFDataRegis::VendeItem(const QString& Codigo, const QString& Descricao, const QString& AliquotaECF,
                                  double Qtd, double ValorUnitario, double ValorDescontoAcrescimo,
                                  const QString& Unidade, const QString& TipoDescontoAcrescimo,
                                  const QString& DescontoAcrescimo, int CodDepartamento)
{
    Q_UNUSED(CodDepartamento);
    // The limit comes from the field: six digits with three decimals hold at most 999.999.
    if (Qtd > 999.999)
        throw EZIVoECFCMDInvalido(QStringLiteral("Quantidade deve ser inferior a 9999."));
    const QString unidade = AlinhaEsquerda(Unidade, 2).left(2);
    QString codigo = Trim(Codigo);
    if (codigo.size() < 6)
        codigo = ZerosEsquerda(codigo, 6);
    // Code, item number and description share one text block. The number is the count of kept
    // records plus one, so code 123 as the first item "CAFE" gives "000123 001 CAFE".
    QByteArray bloco = Texto(codigo + u' ' + ZerosEsquerda(fsItensCupom.size() + 1, 3) + u' ' + Trim(Descricao));
    // Only two block widths are used: 76 when long descriptions are on and the text needs more
    // than 36, otherwise 36, which the text is fitted to.
    bloco = Ajusta(bloco, DescricaoGrande() && bloco.size() > 36 ? 76 : 36);
    const QByteArray qtd = CampoNumerico(Qtd, 3, 6);
    double percentual = ValorDescontoAcrescimo;
    // The command carries a percentage, so an amount is converted: 5.00 on 2 x 50.00 is 5%, sent
    // as "0500". A gross value of zero gives 0 instead of a division by zero.
    if (TipoDescontoAcrescimo != QLatin1String("%")) {
        const double bruto = ValorUnitario * Qtd;
        percentual = bruto != 0 ? ValorDescontoAcrescimo / bruto * 100 : 0;
    }
    const QByteArray perc = CampoNumerico(percentual, 2, 4);
    // Anything other than "A" counts as a discount.
    const bool acrescimo = DescontoAcrescimo.toUpper() == QLatin1String("A");
    // A price that changes when rounded to two decimals needs the three-decimal commands. 1.234
    // becomes 1.23, so it is sent as "000001234" with "a" or "w" and a closing "A"; 2.50 is sent
    // as "000000250" with "A" or "v".
    const bool tresDecimais = ValorUnitario != ArredondaDecimais(ValorUnitario, 2, raMeioAcima);
    QByteArray letra, preco, fim;
    if (tresDecimais) {
        preco = CampoNumerico(ValorUnitario, 3, 9);
        letra = acrescimo ? "w" : "a";
        fim = "A";
    } else {
        preco = CampoNumerico(ValorUnitario, 2, 9);
        letra = acrescimo ? "v" : "A";
    }
    // The record leaves out the command letter and the closing "A", because the cancellation puts
    // its own letter in front.
    QByteArray registro = bloco + Texto(AliquotaECF) + qtd + preco + perc;
    QByteArray cmd = letra + registro + fim;
    // The unit index ends both the command and the kept record. An unknown unit falls back to UN,
    // and if that is not registered either, the sale stops before anything is sent.
    if (Familia() == fmF05) {
        TZIVoECFUnidadeMedida* u = AchaUMDDescricao(unidade);
        if (!u)
            u = AchaUMDDescricao(QStringLiteral("UN"));
        if (!u)
            throw EZIVoECFErro(QStringLiteral("Unidade de Medida não cadastrada"));
        registro += Texto(u->Indice());
        cmd += Texto(u->Indice());
    }
    const bool primeiro = fsItensCupom.isEmpty();
    // The first item also opens the coupon, so it gets a longer minimum time-out and waits for the
    // printing.
    if (primeiro)
        Comando(cmd, 10, true);
    else
        Comando(cmd);
    // The picture of the coupon changes only after the command returned; if it raises, total and
    // item list stay as they were.
    fsDescontoAcrescimo = 0;
    fsTotalPago = 0;
    fsItensCupom.append(QString::fromLatin1(registro));
    const double total = ValorUnitario * Qtd;
    // Three-decimal prices are rounded by the ABNT rule, two-decimal ones truncated: 1.5 x 1.25 =
    // 1.875 adds 1.87.
    fsTotalAcumulado = ArredondaDecimais(fsTotalAcumulado + (tresDecimais ? ArredondaDecimais(total, 2, raABNT)
                                                                          : TruncaDecimais(total, 2)),
                                         2, raMeioAcima);
    if (primeiro)
        GravaArqINI();
    else {
        // After the first item only the running total and the new record are written, not the
        // whole state. The key counts from zero, so the second item is stored under "001".
        TIniFile ini(ArqINI());
        ini.WriteFloat(QStringLiteral("Variaveis"), QStringLiteral("TotalAcumulado"), fsTotalAcumulado);
        ini.WriteString(QStringLiteral("Itens"), ZerosEsquerda(fsItensCupom.size() - 1, 3), fsItensCupom.last());
    }
}

void TZIVoECFDataRegis::MensagemRodape(const QByteArray& Texto)
{
    // Blank text sends no command at all.
    if (Trim(QString::fromLatin1(Texto)).isEmpty())
        return;
    const int colunas = Colunas();
    QStringList linhas = QuebraLinhas(QString::fromLatin1(Texto), colunas).split(u'\n');
    // A closing line break leaves one empty element after the split, which would otherwise take up
    // a footer line.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    // The command holds exactly six line slots: "S" plus text for a used one, "N" plus blanks for
    // a free one. With 48 columns that is 1 + 6 x 49 = 295 bytes whatever the text. Wrapped lines
    // after the sixth are left out.
    QByteArray cmd = "S";
    for (int i = 0; i < 6; ++i)
        cmd += i < linhas.size() ? "S" + Ajusta(linhas.at(i).toLatin1(), colunas) : "N" + QByteArray(colunas, ' ');
    Comando(cmd);
}

void TZIVoECFDataRegis::SubtotalizaCupom(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    // A paid amount other than zero means payment has begun, and then the adjustment can no longer
    // change.
    if (fsTotalPago != 0)
        throw EZIVoECFErro(QStringLiteral("SubTotalizaCupom já efetuado"));
    // The parameter hides the method of the same name, hence the explicit this.
    this->MensagemRodape(MensagemRodape);
    // The discount or surcharge is not sent now. It waits here for EfetuaPagamento, which sends it
    // with the first payment.
    fsDescontoAcrescimo = DescontoAcrescimo;
    fsTotalPago = 0;
    GravaArqINI();
}

void TZIVoECFDataRegis::EfetuaPagamento(const QString& CodFormaPagto, double Valor, const QByteArray& Observacao,
                                        bool ImprimeVinculado, int CodMeioPagamento)
{
    Q_UNUSED(ImprimeVinculado);
    Q_UNUSED(CodMeioPagamento);
    // Only F03 and F04 have a payment note, fixed at 18 characters; an empty one is still sent
    // there so the value after it stays in place.
    const QByteArray obs = F03ouF04() ? Ajusta(Observacao, 18) : QByteArray();
    QByteArray cmd;
    // A pending adjustment selects command "c", which carries its amount and the letter D below
    // zero or A above it. Without one the plain "D" command is used.
    if (fsDescontoAcrescimo != 0)
        cmd = "c" + Texto(CodFormaPagto) + obs + CampoNumerico(Valor, 2, 14) + CampoNumerico(fsDescontoAcrescimo, 2, 14) +
              (fsDescontoAcrescimo < 0 ? "D" : "A");
    else
        cmd = "D" + Texto(CodFormaPagto) + obs + CampoNumerico(Valor, 2, 14);
    Comando(cmd, 15, true);
    fsTotalAcumulado = 0;
    // The paid sum is kept in terms of the coupon before the adjustment. With a discount of -5.00,
    // a payment of 95.00 counts as 95 + 5 = 100.00; with a surcharge of 5.00, a payment of 105.00
    // also counts as 100.00.
    fsTotalPago = ArredondaDecimais(fsTotalPago + Valor - fsDescontoAcrescimo, 2, raMeioAcima);
    // Cleared so that a second payment on the same coupon does not apply the adjustment again.
    fsDescontoAcrescimo = 0;
    GravaArqINI();
}

// Sends nothing to the printer; it only clears the driver's picture and saves it. AbreCupom relies
// on this to start from an empty state.
void TZIVoECFDataRegis::FechaCupom(const QByteArray& Observacao, int IndiceBMP)
{
    Q_UNUSED(Observacao);
    Q_UNUSED(IndiceBMP);
    ZeraCupom();
    GravaArqINI();
}

void TZIVoECFDataRegis::CancelaCupom(int NumCOOCancelar)
{
    Q_UNUSED(NumCOOCancelar);
    // Read once at the start, because the subtotal and payment below change the state.
    const TZIVoECFEstado estado = Estado();
    bool cancela = true;
    if (estado == estVenda) {
        // The value is taken before the payment, since EfetuaPagamento sets the accumulated total
        // to zero. A coupon of 30.00 in sale is first paid with 30.00 in method "00" and then
        // cancelled with "F".
        const double subtotal = Subtotal();
        SubtotalizaCupom(0, QByteArray());
        EfetuaPagamento(QStringLiteral("00"), subtotal, QByteArray(), false, 0);
        // The printer refuses to cancel a coupon totalled at zero.
        cancela = subtotal != 0;
    } else if (estado == estPagamento)
        EfetuaPagamento(QStringLiteral("00"), Subtotal(), QByteArray(), false, 0);
    if (cancela)
        Comando("F", 20, true);
    // The picture is cleared whether or not "F" was sent, because the coupon is finished either
    // way.
    ZeraCupom();
    GravaArqINI();
}

void TZIVoECFDataRegis::CancelaItemVendido(int NumItem)
{
    // Item numbers count from 1, list positions from 0.
    if (NumItem < 1 || NumItem > fsItensCupom.size())
        throw EZIVoECFErro(QStringLiteral("Item (%1) não encontrado").arg(ZerosEsquerda(NumItem, 3)));
    // The printer gets the whole sale record back after "b". The record stays in fsItensCupom, so
    // the other items keep their numbers and the next sale continues the count.
    Comando("b" + Texto(fsItensCupom.at(NumItem - 1)));
    fsTotalAcumulado = Subtotal();
}

// ---- non-fiscal receipt

void TZIVoECFDataRegis::NaoFiscalCompleto(const QString& CodCNF, double Valor, const QString& CodFormaPagto,
                                          const QByteArray& Obs, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    // The order matters: opening resets the paid amount that the subtotal step checks. The note
    // goes with the item, and one payment covers the full value.
    AbreNaoFiscal(QString(), QString(), QString());
    RegistraItemNaoFiscal(CodCNF, Valor, Obs);
    SubtotalizaNaoFiscal(0, QByteArray());
    EfetuaPagamentoNaoFiscal(CodFormaPagto, Valor, QByteArray(), false);
    FechaNaoFiscal(QByteArray(), 0);
}

void TZIVoECFDataRegis::AbreNaoFiscal(const QString&, const QString&, const QString&)
{
    // No command is sent, since the first item starts the receipt. The reset is needed all the
    // same: an amount left from an earlier coupon would make SubtotalizaNaoFiscal raise.
    fsTotalPago = 0;
    fsDescontoAcrescimo = 0;
}

void TZIVoECFDataRegis::RegistraItemNaoFiscal(const QString& CodCNF, double Valor, const QByteArray& Obs)
{
    // The note takes the place of the item description, with the same widths of 36 or 76. An empty
    // note is replaced by underscores.
    QByteArray obs = Obs.trimmed();
    if (obs.isEmpty())
        obs = QByteArray(36, '_');
    obs = Ajusta(obs, obs.size() > 36 ? 76 : 36);
    bool ok = false;
    const int cnf = Trim(CodCNF).toInt(&ok);
    // The code fills a two-digit field and must belong to the kinds numbered from 90 by
    // CarregaComprovantesNaoFiscais.
    if (!ok || cnf < 90 || cnf > 99)
        throw EZIVoECFErro(QStringLiteral("CodCnf fora da faixa permitida de 90 a 99"));
    // Laid out like an item sale with "A": the receipt code stands where the rate goes, "001000"
    // is a quantity of 1.000, and 25.00 becomes "000002500".
    Comando("A" + obs + QByteArray::number(cnf) + "001000" + CampoNumerico(Valor, 2, 9) + "000000", 0, true);
}

void TZIVoECFDataRegis::SubtotalizaNaoFiscal(double DescontoAcrescimo, const QByteArray& MensagemRodape)
{
    // No adjustment is kept for a receipt, so its payment can use the plain "D" command.
    Q_UNUSED(DescontoAcrescimo);
    this->MensagemRodape(MensagemRodape);
    if (fsTotalPago != 0)
        throw EZIVoECFErro(QStringLiteral("SubTotalizaCupom já efetuado"));
    fsTotalPago = 0;
}

void TZIVoECFDataRegis::EfetuaPagamentoNaoFiscal(const QString& CodFormaPagto, double Valor,
                                                 const QByteArray& Observacao, bool ImprimeVinculado)
{
    Q_UNUSED(ImprimeVinculado);
    const QByteArray obs = F03ouF04() ? Ajusta(Observacao, 18) : QByteArray();
    Comando("D" + Texto(CodFormaPagto) + obs + CampoNumerico(Valor, 2, 14), 15, true);
    fsTotalAcumulado = 0;
    // Same sum as in EfetuaPagamento; as AbreNaoFiscal set the adjustment to zero, the value is
    // added as it is.
    fsTotalPago = ArredondaDecimais(fsTotalPago + Valor - fsDescontoAcrescimo, 2, raMeioAcima);
    fsDescontoAcrescimo = 0;
}

void TZIVoECFDataRegis::FechaNaoFiscal(const QByteArray& Observacao, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    // Closing only prints the footer, and with blank text nothing is sent.
    MensagemRodape(Observacao);
}

void TZIVoECFDataRegis::CancelaNaoFiscal()
{
    // Raises instead of returning quietly, so a caller cannot take the receipt for cancelled.
    throw EZIVoECFErro(QStringLiteral("Impressora Dataregis não possui esse recurso"));
}

// ---- drawer, readings and reports

void TZIVoECFDataRegis::AbreGaveta() { Comando("N"); }

void TZIVoECFDataRegis::LeituraX()
{
    if (F03ouF04())
        Comando("GNS", 75, true);
    else
        Comando("G", 33, true);
    // Reached only when the command did not raise; after a failure the coupon picture stays in
    // memory and in the state file.
    ZeraCupom();
    GravaArqINI();
}

void TZIVoECFDataRegis::LeituraXSerial(QStringList& Linhas)
{
    Linhas.clear();
    // The same reading from which LerTotaisAliquota cuts its totals, here split into lines for
    // display.
    Linhas = SeparaLinhas(QString::fromLatin1(Comando("GSN", 15)));
}

void TZIVoECFDataRegis::ReducaoZ(const QDateTime& DataHora)
{
    // The date passed in is not sent with the command.
    Q_UNUSED(DataHora);
    if (F03ouF04())
        Comando("HN", 145, true);
    else
        Comando("H", 35, true);
    ZeraCupom();
    GravaArqINI();
}

void TZIVoECFDataRegis::AbreRelatorioGerencial(int Indice)
{
    Q_UNUSED(Indice);
    // The report is opened by printing one blank line. The families differ in the "00" after the
    // letter, and LinhaRelatorioGerencial must use the same prefixes.
    if (F03ouF04())
        Comando("j" + QByteArray(Colunas(), ' '), 75, true);
    else
        Comando("j00" + QByteArray(Colunas(), ' '), 15, true);
}

void TZIVoECFDataRegis::LinhaRelatorioGerencial(const QByteArray& Linha, int IndiceBMP)
{
    Q_UNUSED(IndiceBMP);
    ImprimirLinhaALinha(Linha, F03ouF04() ? "j" : "j00");
}

void TZIVoECFDataRegis::AbreCupomVinculado(const QString& COO, const QString& CodFormaPagto,
                                           const QString& CodComprovanteNaoFiscal, double Valor)
{
    Q_UNUSED(COO);
    Q_UNUSED(Valor);
    // The payment method has to be in the loaded list, for the families that do not send it as
    // well.
    if (!AchaFPGIndice(CodFormaPagto))
        throw EZIVoECFErro(QStringLiteral("Forma de Pagamento: %1 não foi cadastrada.").arg(CodFormaPagto));
    // F03 and F04 name the payment method; the others name the receipt kind instead, with "00"
    // when none is given.
    if (F03ouF04())
        Comando("J" + Texto(CodFormaPagto) + QByteArray(38, ' '), 15, true);
    else
        Comando("J" + (CodComprovanteNaoFiscal.isEmpty() ? QByteArray("00") : Texto(CodComprovanteNaoFiscal)) +
                    QByteArray(40, ' '),
                15, true);
}

void TZIVoECFDataRegis::LinhaCupomVinculado(const QByteArray& Linha)
{
    ImprimirLinhaALinha(Linha, F03ouF04() ? "J" : "J00");
}

void TZIVoECFDataRegis::FechaRelatorio()
{
    // Does nothing when no report is open, so it can be called at any time.
    if (Estado() != estRelatorio)
        return;
    // The state does not tell which kind of report is open, so "k" is tried first and "K" follows
    // if that raises. An error from the second command goes to the caller.
    try {
        Comando("k", 15, true);
    } catch (const Exception&) {
        Comando("K", 15, true);
    }
}

void TZIVoECFDataRegis::MudaHorarioVerao()
{
    const QTime hora = DataHora().time();
    // Toggles from the current setting. Leaving summer time is refused before 23:00: 22:59 raises,
    // 23:00 passes.
    if (HorarioVerao()) {
        if (hora < QTime(23, 0))
            throw Exception(QStringLiteral(
                "Não é possível retornar do horário de verão.\rAguarde ate as 00:00 para poder alterar."));
        Comando("TD", 10, true);
    } else {
        // Entering is refused strictly between midnight and one o'clock: 00:30 raises, while
        // 00:00:00 and 01:00:00 pass.
        if (hora > QTime(0, 0) && hora < QTime(1, 0))
            throw Exception(QStringLiteral(
                "Não é possível mudar para o horário de verão.\rAguarde ate a hora 01:00 para poder alterar"));
        Comando("TA", 10, true);
    }
}

void TZIVoECFDataRegis::MudaHorarioVerao(bool EHorarioVerao)
{
    // The other overload flips whatever is set, so it may only run when the wanted setting
    // differs; calling this twice with the same value changes nothing more.
    if (EHorarioVerao != HorarioVerao())
        MudaHorarioVerao();
}

void TZIVoECFDataRegis::LeituraMemoriaFiscal(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                             bool Simplificada)
{
    Q_UNUSED(Simplificada);
    if (F03ouF04())
        throw EZIVoECFErro(QStringLiteral("Essa Impressora Fiscal não possui este recurso"));
    // The minimum time-out grows by one for each day of the range: 30 days give 50.
    Comando("IN" + Data6(DataInicial) + Data6(DataFinal), DiasEntre(DataInicial, DataFinal) + 20, true);
}

void TZIVoECFDataRegis::LeituraMemoriaFiscal(int ReducaoInicial, int ReducaoFinal, bool Simplificada)
{
    Q_UNUSED(Simplificada);
    // Both numbers take four digits and the time-out grows by one for every two reductions: 10 to
    // 50 sends "iN00100050" with 40 / 2 + 10 = 30.
    Comando("iN" + Inteiro(ReducaoInicial, 4) + Inteiro(ReducaoFinal, 4), (ReducaoFinal - ReducaoInicial) / 2 + 10);
}

void TZIVoECFDataRegis::LeituraMemoriaFiscalSerial(const QDateTime& DataInicial, const QDateTime& DataFinal,
                                                   QStringList& Linhas, bool Simplificada)
{
    Q_UNUSED(Simplificada);
    if (F03ouF04())
        throw EZIVoECFErro(QStringLiteral("Essa Impressora Fiscal não possui este recurso"));
    Linhas.clear();
    // "S" in place of "N" returns the reading as the reply instead of printing it, so there is no
    // wait for printing and the time-out grows by half a unit per day.
    Linhas = SeparaLinhas(QString::fromLatin1(
        Comando("IS" + Data6(DataInicial) + Data6(DataFinal), DiasEntre(DataInicial, DataFinal) / 2 + 10)));
}

void TZIVoECFDataRegis::LeituraMemoriaFiscalSerial(int, int, QStringList&, bool)
{
    // Only the range by dates can be read through the serial line.
    throw EZIVoECFErro(QStringLiteral("Impressora fiscal não possui este recurso"));
}

// ---- operator

void TZIVoECFDataRegis::IdentificaOperador(const QString& Nome)
{
    // The operator is a number here: "Caixa 12" sets 12, and a name without digits sends nothing.
    const QString digitos = SoNumeros(Nome);
    if (!digitos.isEmpty())
        SetOperador(digitos.toLongLong());
}

void TZIVoECFDataRegis::SetOperador(qint64 Codigo)
{
    const bool curto = F03ouF04();
    // The limit follows the field width, six digits for F03 and F04 and ten for the others. Ten
    // digits do not fit in 32 bits, hence the qint64.
    if (Codigo < 0 || (curto && Codigo > 999999) || (!curto && Codigo > 9999999999LL))
        throw EZIVoECFErro(QStringLiteral("Valor Inválido para o Operador"));
    Comando("O" + Inteiro(Codigo, curto ? 6 : 10));
}

qint64 TZIVoECFDataRegis::GetOperador()
{
    // The positions match the widths SetOperador writes: 8 to 13 is six characters, 22 to 31 is
    // ten.
    return (F03ouF04() ? Campo("gSN", 8, 13) : Campo("l", 22, 31)).trimmed().toLongLong();
}

// ---- cheques

void TZIVoECFDataRegis::CarregaModelosCheque()
{
    if (!fsArqPrgBcoTXT.isEmpty() && !QFile::exists(CaminhoLocal(fsArqPrgBcoTXT))) {
        const QString nome = fsArqPrgBcoTXT;
        // The name is forgotten before raising, so the next load no longer fails on it and goes on
        // to the default sources. The list loaded earlier is still untouched here.
        fsArqPrgBcoTXT.clear();
        throw EZIVoECFErro(QStringLiteral("Arquivo %1 não encontrado. Valores padrões serão utilizados.").arg(nome));
    }
    // A chosen file goes before "prgbco.txt" in the program folder, and the built-in table is used
    // when the file cannot be opened.
    const QString arquivo =
        fsArqPrgBcoTXT.isEmpty() ? PastaPrograma() + QStringLiteral("prgbco.txt") : CaminhoLocal(fsArqPrgBcoTXT);
    fsModelosCheque.clear();
    QFile f(arquivo);
    if (f.exists() && f.open(QIODevice::ReadOnly)) {
        // Accepts both kinds of line ending and skips empty lines. The file replaces the built-in
        // table as a whole; the two are not merged.
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty())
                fsModelosCheque.append(QString::fromLatin1(l.endsWith('\r') ? l.chopped(1) : l));
        return;
    }
    // Built-in rows get the layout of the file rows: 3 characters of code, 24 of name and 20
    // digits. That is why AchaModeloBanco can cut both at position 27.
    for (const auto& m : ModelosPadrao)
        fsModelosCheque.append(QLatin1String(m[0]) + AlinhaEsquerda(QLatin1String(m[1]), 24) + QLatin1String(m[2]));
}

const QStringList& TZIVoECFDataRegis::ModelosCheque()
{
    // An empty list means not loaded yet, so this getter can read a file and raise.
    if (fsModelosCheque.isEmpty())
        CarregaModelosCheque();
    return fsModelosCheque;
}

void TZIVoECFDataRegis::SetArqPrgBcoTXT(const QString& Valor)
{
    // Stored first because the load reads the name from the field. An empty value goes back to the
    // default sources.
    fsArqPrgBcoTXT = Valor;
    CarregaModelosCheque();
}

QString TZIVoECFDataRegis::AchaModeloBanco(const QString& Banco)
{
    // The code is brought to three digits, so "1" finds row "001" and returns
    // "02750412070010001325". The first matching row wins.
    const QString codigo = ZerosEsquerda(Trim(Banco), 3).left(3);
    for (const QString& linha : ModelosCheque())
        if (linha.left(3) == codigo)
            return linha.mid(27, 20);
    return QString();
}

void TZIVoECFDataRegis::ImprimeCheque(const QString& Banco, double Valor, const QString& Favorecido,
                                      const QString& Cidade, const QDateTime& Data, const QString& Observacao)
{
    Q_UNUSED(Observacao);
    const QString modelo = AchaModeloBanco(Banco);
    // An unknown bank stops here, before anything reaches the printer.
    if (modelo.isEmpty())
        throw EZIVoECFErro(QStringLiteral("Modelo de cheque do Banco: %1 não encontrado").arg(Banco));
    // Fixed widths after "UA": 20 layout digits, 14 of value, 50 of payee, 20 of city and 6 of
    // date, 112 bytes in all. The value has no sign, so its magnitude is sent: 150.00 becomes
    // "00000000015000".
    Comando("UA" + Texto(modelo) + CampoNumerico(std::abs(Valor), 2, 14) + Ajusta(Texto(Favorecido), 50) +
                Ajusta(Texto(Cidade), 20) + Data6(Data),
            30, true);
}

void TZIVoECFDataRegis::CancelaImpressaoCheque()
{
    // Raises with the way out for the operator, since there is no command to send.
    throw EZIVoECFErro(QStringLiteral("Impressora ") + ModeloStr() +
                       QStringLiteral(" não possui comando para cancelar a impressão de cheques. \r\n"
                                      "Por favor desligue e ligue a impressora ou insira um documento."));
}
