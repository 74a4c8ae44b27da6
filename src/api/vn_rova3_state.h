/* Snapshots of the current ROVA-3 equilibrium for a graphical host: its
 * potentials, phases (amounts and constitutions), conditions and component
 * statuses as linked records in memory that the host owns. A snapshot is
 * taken with cf_get_rova3_state, put back into the current equilibrium of
 * the same system with cf_set_rova3_state and freed only with
 * cf_delete_rova3_state. A host may build or edit one itself: the
 * allocation routines set the links and counts, the host the other fields.
 *
 * Every routine takes the address of the host's pointer to a snapshot and
 * returns nothing: failures show in the error state (read with cferr).
 * Arrays are a pointer and a count: the site fractions of a phase are
 * site_fractions[0] to site_fractions[site_fraction_count - 1]; a
 * condition's text is text[0] to text[length - 1] followed by a NUL.
 *
 * Putting back: every phase of the current equilibrium is reset (status
 * -3, amount, driving force and stability 0) and every condition unset;
 * then the snapshot's component statuses, potentials (by position),
 * phases (by phase and composition set number; a set the equilibrium
 * lacks is created) and conditions (head first, each at most 256
 * characters: 3717 for a longer one) are applied. A snapshot of another system is refused with
 * routine "set_Rova3_State" and "SYSTEM NOT SAME" at the first mismatch:
 * 9034 more potentials than the equilibrium has, 9035 a phase unknown,
 * 9036 another number of site fractions, 9037 components where the
 * equilibrium has none, 9038 a component number unknown. A null snapshot
 * only resets. */
#ifndef VN_ROVA3_STATE_H
#define VN_ROVA3_STATE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct rova3_potential {
  struct rova3_potential* next;
  double value; /* MIPVAL, matched to the equilibrium's potentials by position */
} rova3_potential;

typedef struct rova3_phase {
  struct rova3_phase* next;
  int64_t phase;           /* the phase's number in REZ (MCFANO) */
  int64_t composition_set; /* from 1 (MCIFNO) */
  int64_t status;          /* the phase record's status code (MCFAKD) */
  double amount;           /* MCAN */
  double driving_force;    /* MCDG */
  double stability;        /* MCQF */
  int64_t site_fraction_count;
  double* site_fractions;
} rova3_phase;

typedef struct rova3_condition {
  struct rova3_condition* next;
  int64_t length; /* characters of the text, without its NUL */
  char* text;
} rova3_condition;

typedef struct rova3_component {
  struct rova3_component* next;
  int64_t number; /* MFELNO */
  int64_t status; /* MFELKD */
} rova3_component;

typedef struct rova3_state {
  rova3_potential* potentials;
  rova3_phase* phases;
  rova3_condition* conditions;
  rova3_component* components;
} rova3_state;

/* A new snapshot of the current equilibrium into *state (untouched when
 * there is no current equilibrium). */
void cf_get_rova3_state(rova3_state** state);
/* The snapshot *state put into the current equilibrium. */
void cf_set_rova3_state(rova3_state** state);
/* Frees *state with all its records and sets *state to NULL; nothing for
 * NULL. */
void cf_delete_rova3_state(rova3_state** state);
/* An empty snapshot into *state. */
void cf_allocate_rova3_state(rova3_state** state);
/* A phase record with room for *count site fractions (all 0), put at the
 * head of the phase list. */
void cf_allocate_rova3_phase(rova3_state** state, int64_t* count);
/* A condition record holding the text (all text_len characters) and a
 * NUL, put at the head of the condition list. */
void cf_allocate_rova3_condition(rova3_state** state, const char* text, int64_t text_len);
/* A potential record appended at the end of the potential list. */
void cf_allocate_rova3_potential(rova3_state** state);
/* A component record put at the head of the component list. */
void cf_allocate_rova3_component(rova3_state** state);
/* Resets the phases and conditions of the current equilibrium. */
void clearpresentequilibrium(void);
/* Unsets every condition of the equilibrium record at *equilibrium in the
 * ROVA-3 and REZ workspaces that start-up formatted (error 7004 for any
 * other arrays). */
void clearequilibriumconditions(int64_t* equilibrium, int64_t* rova3, int64_t* rez);

#ifdef __cplusplus
}
#endif

#endif
