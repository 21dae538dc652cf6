#pragma once

#include "uAtoCotepe35_2005Bloco_C.h"

namespace AtoCotepe35 {

// Writer of block C. The caller fills the records through the New operations; writing
// consumes the lists C005, C020, C550 and C600 and counts what it wrote for block 9. The
// held records are never written, never counted and stay until LimpaRegistros.
class TBloco_C : public TAtoCotepe35Bloco<TRegistroC001, TRegistroC990> {
public:
    TRegistroC001& RegistroC001() const { return *FAbertura; }
    TRegistroC990& RegistroC990() const { return *FFechamento; }

    int RegistroC005Count = 0;
    int RegistroC020Count = 0;
    int RegistroC030Count = 0;
    int RegistroC035Count = 0;
    int RegistroC040Count = 0;
    int RegistroC050Count = 0;
    int RegistroC060Count = 0;
    int RegistroC200Count = 0;
    int RegistroC250Count = 0;
    int RegistroC255Count = 0;
    int RegistroC260Count = 0;
    int RegistroC300Count = 0;
    int RegistroC305Count = 0;
    int RegistroC310Count = 0;
    int RegistroC315Count = 0;
    int RegistroC320Count = 0;
    int RegistroC325Count = 0;
    int RegistroC550Count = 0;
    int RegistroC555Count = 0;
    int RegistroC570Count = 0;
    int RegistroC575Count = 0;
    int RegistroC580Count = 0;
    int RegistroC600Count = 0;
    int RegistroC605Count = 0;
    int RegistroC620Count = 0;
    int RegistroC625Count = 0;
    int RegistroC640Count = 0;
    int RegistroC700Count = 0;
    int RegistroC705Count = 0;
    int RegistroC750Count = 0;
    int RegistroC770Count = 0;
    int RegistroC775Count = 0;

    // The opening record (it creates nothing).
    TRegistroC001& RegistroC001New() { return *FAbertura; }
    TRegistroC005& RegistroC005New();
    TRegistroC020& RegistroC020New();
    TRegistroC550& RegistroC550New();
    TRegistroC570& RegistroC570New();
    TRegistroC580& RegistroC580New();
    TRegistroC600& RegistroC600New();
    TRegistroC620& RegistroC620New();
    TRegistroC640& RegistroC640New();
    TRegistroC700& RegistroC700New();
    TRegistroC770& RegistroC770New();
    // Below the last record of the parent; raise when there is none.
    TRegistroC030& RegistroC030New();
    TRegistroC040& RegistroC040New();
    TRegistroC050& RegistroC050New();
    TRegistroC060& RegistroC060New();
    TRegistroC200& RegistroC200New();
    TRegistroC250& RegistroC250New();
    TRegistroC300& RegistroC300New();
    TRegistroC555& RegistroC555New();
    TRegistroC575& RegistroC575New();
    TRegistroC605& RegistroC605New();
    TRegistroC625& RegistroC625New();
    TRegistroC705& RegistroC705New();
    TRegistroC750& RegistroC750New();
    TRegistroC775& RegistroC775New();
    // Below the last of the parent chain, which the caller creates first.
    TRegistroC035& RegistroC035New();
    TRegistroC255& RegistroC255New();
    TRegistroC260& RegistroC260New();
    TRegistroC305& RegistroC305New();
    TRegistroC310& RegistroC310New();
    TRegistroC315& RegistroC315New();
    TRegistroC320& RegistroC320New();
    TRegistroC325& RegistroC325New();

    // The C001 line (while no line of the block is written) and, with data, C005, C020,
    // C550 with C555 and C600 with C605.
    void WriteRegistroC001();
    // The C990 line with the block's lines, this one included.
    void WriteRegistroC990();

    // The 9900 entries of the records counted, in the block's code order.
    QList<TContagemSPED> Contagens() const;

protected:
    void ZeraContadores() override;

private:
    void WriteRegistroC020(TRegistroC020& R);
    void WriteRegistroC550(TRegistroC550& R);
    void WriteRegistroC600(TRegistroC600& R);
    void Linha(const QString& Texto) { TAtoCotepe35_2005::Linha(FFechamento->QTD_LIN_C, Texto); }
};

}  // namespace AtoCotepe35
