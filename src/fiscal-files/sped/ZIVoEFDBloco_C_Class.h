#pragma once

#include "ZIVoEFDBloco_C.h"

class TZIVoSPEDFiscal;
class TEventsBloco_C;
class TChecksBloco_C;

// Writer of block C. Its events and the C100 check are read from the component that owns
// it (EventsBloco_C, ChecksBloco_C) at every use. Block C may be written in parts: every
// WriteRegistroC001 writes the records held at that moment and then frees the top-level
// lists; the last C400 written stays open, without its C405, as the parent of the C405
// made while the list is empty (their lines follow its own, not written again). The
// counters and the line count add up across the calls. The items a C425 names are checked against 0200 when block 0 has been
// written; while it has not (block C written ahead of it) they are checked at C990.
class TBloco_C : public TZIVoSPEDBloco<TRegistroC001, TRegistroC990, &TRegistroC990::QTD_LIN_C> {
public:
    explicit TBloco_C(TZIVoSPEDFiscal* AOwner = nullptr);

    QString Bloco() const override { return QStringLiteral("C"); }

    TRegistroC001& RegistroC001() const { return *FAbertura; }
    TRegistroC990& RegistroC990() const { return *FFechamento; }
    TRegistroC001& RegistroC001New() { return RegistroC001(); }

    TRegistroC100& RegistroC100New();
    TRegistroC300& RegistroC300New();
    TRegistroC350& RegistroC350New();
    TRegistroC400& RegistroC400New();
    TRegistroC495& RegistroC495New();
    TRegistroC500& RegistroC500New();
    TRegistroC600& RegistroC600New();
    TRegistroC700& RegistroC700New();
    TRegistroC800& RegistroC800New();
    TRegistroC860& RegistroC860New();

    // Children of the last record of each level above. C105 and C110 raise
    // EZIVoSPEDFiscalException without a C100; C310, C320 and C321 raise Exception
    // without their parents; the others fail with the list's index error (Exception).
    TRegistroC101& RegistroC101New();
    TRegistroC105& RegistroC105New();
    TRegistroC110& RegistroC110New();
    TRegistroC111& RegistroC111New();
    TRegistroC112& RegistroC112New();
    TRegistroC113& RegistroC113New();
    TRegistroC114& RegistroC114New();
    TRegistroC115& RegistroC115New();
    TRegistroC116& RegistroC116New();
    TRegistroC120& RegistroC120New();
    TRegistroC130& RegistroC130New();
    TRegistroC140& RegistroC140New();
    TRegistroC141& RegistroC141New();
    TRegistroC160& RegistroC160New();
    TRegistroC165& RegistroC165New();
    TRegistroC170& RegistroC170New();
    TRegistroC171& RegistroC171New();
    TRegistroC172& RegistroC172New();
    TRegistroC173& RegistroC173New();
    TRegistroC174& RegistroC174New();
    TRegistroC175& RegistroC175New();
    TRegistroC176& RegistroC176New();
    TRegistroC177& RegistroC177New();
    TRegistroC178& RegistroC178New();
    TRegistroC179& RegistroC179New();
    TRegistroC190& RegistroC190New();
    TRegistroC191& RegistroC191New();
    TRegistroC195& RegistroC195New();
    TRegistroC197& RegistroC197New();
    TRegistroC310& RegistroC310New();
    TRegistroC320& RegistroC320New();
    TRegistroC321& RegistroC321New();
    TRegistroC370& RegistroC370New();
    TRegistroC390& RegistroC390New();
    TRegistroC405& RegistroC405New();
    TRegistroC410& RegistroC410New();
    TRegistroC420& RegistroC420New();
    TRegistroC425& RegistroC425New();
    TRegistroC460& RegistroC460New();
    TRegistroC465& RegistroC465New();
    TRegistroC470& registroC470New();
    TRegistroC490& RegistroC490New();
    TRegistroC510& RegistroC510New();
    TRegistroC590& RegistroC590New();
    TRegistroC601& RegistroC601New();
    TRegistroC610& RegistroC610New();
    TRegistroC690& RegistroC690New();
    TRegistroC790& RegistroC790New();
    TRegistroC791& registroC791New();
    TRegistroC850& RegistroC850New();
    TRegistroC890& RegistroC890New();

    // C001 while nothing of the block is counted yet; with data, every group held.
    void WriteRegistroC001();
    // C990 with the block's line count, itself included.
    void WriteRegistroC990();

    void EscreveAbertura() override { WriteRegistroC001(); }
    void EscreveFechamento() override { WriteRegistroC990(); }
    QList<TContagemSPED> Contagens() const override;

    // Records written of each kind, over every WriteRegistroC001 since the last reset.
    int RegistroC100Count = 0;
    int RegistroC101Count = 0;
    int RegistroC105Count = 0;
    int RegistroC110Count = 0;
    int RegistroC111Count = 0;
    int RegistroC112Count = 0;
    int RegistroC113Count = 0;
    int RegistroC114Count = 0;
    int RegistroC115Count = 0;
    int RegistroC116Count = 0;
    int RegistroC120Count = 0;
    int RegistroC130Count = 0;
    int RegistroC140Count = 0;
    int RegistroC141Count = 0;
    int RegistroC160Count = 0;
    int RegistroC165Count = 0;
    int RegistroC170Count = 0;
    int RegistroC171Count = 0;
    int RegistroC172Count = 0;
    int RegistroC173Count = 0;
    int RegistroC174Count = 0;
    int RegistroC175Count = 0;
    int RegistroC176Count = 0;
    int RegistroC177Count = 0;
    int RegistroC178Count = 0;
    int RegistroC179Count = 0;
    int RegistroC190Count = 0;
    int RegistroC191Count = 0;
    int RegistroC195Count = 0;
    int RegistroC197Count = 0;
    int RegistroC300Count = 0;
    int RegistroC310Count = 0;
    int RegistroC320Count = 0;
    int RegistroC321Count = 0;
    int RegistroC350Count = 0;
    int RegistroC370Count = 0;
    int RegistroC390Count = 0;
    int RegistroC400Count = 0;
    int RegistroC405Count = 0;
    int RegistroC410Count = 0;
    int RegistroC420Count = 0;
    int RegistroC425Count = 0;
    int RegistroC460Count = 0;
    int RegistroC465Count = 0;
    int RegistroC470Count = 0;
    int RegistroC490Count = 0;
    int RegistroC495Count = 0;
    int RegistroC500Count = 0;
    int RegistroC510Count = 0;
    int RegistroC590Count = 0;
    int RegistroC600Count = 0;
    int RegistroC601Count = 0;
    int RegistroC610Count = 0;
    int RegistroC690Count = 0;
    int RegistroC700Count = 0;
    int RegistroC790Count = 0;
    int RegistroC791Count = 0;
    int RegistroC800Count = 0;
    int RegistroC850Count = 0;
    int RegistroC860Count = 0;
    int RegistroC890Count = 0;

protected:
    void CriaRegistros() override;

private:
    // The last C100; the last C405 of the last C400 (an Exception when missing).
    TRegistroC100& UltimoC100() const;
    TRegistroC405& UltimoC405() const;
    // The layout version of record 0000 is at least Versao.
    bool DesdeVersao(TZIVoCodVer Versao) const;
    TZIVoIndPerfil Perfil() const;
    QString UF() const;
    const TEventsBloco_C* Eventos() const;
    TWriteRegistroEvent Evento(TWriteRegistroEvent TEventsBloco_C::*Membro) const;

    void WriteRegistroC100();
    void WriteRegistroC100Filhos(const TRegistroC100& Pai);
    void WriteRegistroC110(const TRegistroC110& R);
    void WriteRegistroC170(const TRegistroC100& Pai);
    void WriteRegistroC170Filhos(const TRegistroC170& Pai);
    void WriteRegistroC176(const TRegistroC176& R);
    void WriteRegistroC300();
    void WriteRegistroC350();
    void WriteRegistroC400();
    void WriteRegistroC405(const TRegistroC405& R);
    void WriteRegistroC460(const TRegistroC460& R);
    // The C425 check: its item among the 0200 of block 0.
    void ChecaItemC425(const QString& Item);
    void WriteRegistroC495();
    void WriteRegistroC500();
    void WriteRegistroC600();
    void WriteRegistroC700();
    void WriteRegistroC800();
    void WriteRegistroC860();
    // The line of an analytic total C490, C850 or C890 (same fields).
    template <class R>
    QString Analitico(const char* REG, const R& T)
    {
        return Registro(REG) + TextoN(T.CST_ICMS, 3) + TextoN(T.CFOP, 4) + NumN(T.ALIQ_ICMS, 6, 2) + Num(T.VL_OPR) +
               Num(T.VL_BC_ICMS) + Num(T.VL_ICMS) + Texto(T.COD_OBS);
    }
    // The line of an analytic total with substitution C590 or C790 (same fields).
    template <class R>
    QString AnaliticoST(const char* REG, const R& T)
    {
        return Registro(REG) + TextoN(T.CST_ICMS, 3) + TextoN(T.CFOP, 4) + NumN(T.ALIQ_ICMS, 6, 2) + Num(T.VL_OPR) +
               Num(T.VL_BC_ICMS) + Num(T.VL_ICMS) + Num(T.VL_BC_ICMS_ST) + Num(T.VL_ICMS_ST) + Num(T.VL_RED_BC) +
               Texto(T.COD_OBS);
    }

    TZIVoSPEDFiscal* FOwner;
    // The last C400 written, the parent of the C405 made while the list is empty.
    std::unique_ptr<TRegistroC400> FC400Aberto;
    // The C400 that the next C405 goes under.
    TRegistroC400& UltimoC400() const;
    // The items of C425 written before block 0, checked at C990.
    QStringList FItensC425Pendentes;
};
