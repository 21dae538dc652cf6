-- The starter manager (ECF_OPERADOR.ID 1 of the local database) may cancel
-- restaurant tables and order items.
INSERT INTO TBPERMISSOES (IDUSUARIO, CK173, CK176, CK189, CK190, CK191) VALUES (1, 'S', 'S', 'S', 'S', 'S');
