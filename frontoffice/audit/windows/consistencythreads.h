// The threads of the table refill and consistency tasks: agency and supplier tables, production
// statistics, prepayment marks, invoice holders, guest links and the database's reorganisation, and
// the checks of the bookings' VAT-included mark, discounts, release dates and notes memos.
#pragma once

void RegisterConsistencyTasks();
